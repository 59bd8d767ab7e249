// The owner-drawn push button on real windows of the headless backend: its
// colours and glyph images, the glyph and caption layout, the painted states
// in every look and feel, clicks by mouse and keyboard, the drop-down menu on
// the whole button and on its arrow part, hot tracking, and its published
// properties in window descriptions.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "editors/editors_init.h"
#include "editors/uxbutton.h"
#include "framework/framework_init.h"
#include "framework/tests/uxstandintheme.h"
#include "framework/uxcontrols.h"
#include "framework/uxpopup.h"
#include "platform/classes/filer.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace uxbutton_test {

// "确定(&O)" and "选项" in code page 936.
const char* const kOkCaption = "\xC8\xB7\xB6\xA8(&O)";
const char* const kOptions = "\xD1\xA1\xCF\xEE";

// ---- menus shown while a test waits ----

std::deque<std::function<void()>> gSteps;
HeadlessBackend* gHb = nullptr;

// Runs the next step each time a menu's loop waits for input; a menu still
// open when the steps ran out is closed.
LRESULT IdleHook(int Code, WPARAM W, LPARAM L) {
  auto* Cwp = reinterpret_cast<CWPSTRUCT*>(L);
  if (Code == HC_ACTION && Cwp->message == WM_ENTERIDLE && Cwp->wParam == MSGF_MENU) {
    if (gSteps.empty()) {
      for (int I = 0; I < 4; ++I) gHb->Key(VK_ESCAPE);
    } else {
      auto Step = gSteps.front();
      gSteps.pop_front();
      Step();
    }
  }
  return CallNextHookEx(nullptr, Code, W, L);
}

struct Log {
  std::vector<std::string> Events;
  void Click(TObject*) { Events.push_back("click"); }
  void Item(TObject* S) { Events.push_back("item " + static_cast<TMenuItem*>(S)->Caption()); }
  void MenuPopup(TObject*) {
    Events.push_back("menu");
    ++Menus;
  }
  int Menus = 0;
};

// A 16 x 16 glyph on an olive ground: a navy frame around a green square.
std::unique_ptr<TBitmap> MakeGlyph(int Cells = 1) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(16 * Cells, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clOlive);
  C->FillRect(TRect{0, 0, 16 * Cells, 16});
  for (int K = 0; K < Cells; ++K) {
    C->Brush()->SetColor(clNavy);
    C->FillRect(TRect{16 * K + 2, 2, 16 * K + 14, 14});
    C->Brush()->SetColor(K == 1 ? clGray : clLime);
    C->FillRect(TRect{16 * K + 4, 4, 16 * K + 12, 12});
  }
  return B;
}

class UxButtonTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  HHOOK Hook = nullptr;
  Log L;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitEditors();
    gHb = hb;
    gSteps.clear();
    Hook = SetWindowsHookExA(WH_CALLWNDPROC, IdleHook, nullptr, 0);
    Form = new TForm(Application, 0);
    Form->SetBounds(100, 100, 520, 300);
  }
  void TearDown() override {
    UnhookWindowsHookEx(Hook);
    DoneForms();
    EXPECT_EQ(uxMouseTrackingCount(), 0);
    EXPECT_EQ(uxGlyphCache(), nullptr);  // the last glyph took the cache with it
    FinalizeEditors();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  TuxButton* AddButton(int X, int Y, int W = 100, int H = 30, TuxLookAndFeelKind Kind = lfUltraFlat) {
    auto* B = new TuxButton(Form);
    B->SetParent(Form);
    B->SetBounds(X, Y, W, H);
    B->LookAndFeel()->SetKind(Kind);
    B->OnClick = TNotifyEvent(&L, &Log::Click);
    return B;
  }
  TPopupMenu* AddMenu() {
    auto* M = NewPopupMenu(Form, "", paLeft, true,
                           {NewItem(kOptions, 0, false, true, TNotifyEvent(&L, &Log::Item), 0, ""),
                            NewItem("Two", 0, false, true, TNotifyEvent(&L, &Log::Item), 0, "")});
    M->OnPopup = TNotifyEvent(&L, &Log::MenuPopup);
    return M;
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
  // Lets the mouse-leave polling run once.
  void Poll() {
    hb->AdvanceClock(20);
    Pump();
  }
  void ClickAt(TControl* C, int X, int Y) {
    hb->AdvanceClock(1000);
    const TPoint P = At(C, X, Y);
    hb->Click(P.x, P.y);
    Pump();
  }
  std::uint32_t Pixel(TControl* C, int X, int Y) {
    const TPoint P = At(C, X, Y);
    return hb->ScreenPixel(P.x, P.y) & 0xFFFFFF;
  }
  static std::uint32_t Rgb(TColor Color) {
    const COLORREF C = ColorToRGB(Color);
    return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
  }
  TRawImage Capture(const TRect& ScreenRect) {
    RECT R{ScreenRect.left, ScreenRect.top, ScreenRect.right, ScreenRect.bottom};
    TRawImage Image;
    Image.Width = R.right - R.left;
    Image.Height = R.bottom - R.top;
    Image.Pixels = hb->ComposeScreen(R);
    return Image;
  }
};

// ---- colours ----

TEST_F(UxButtonTest, ColoursFollowTheirStateOrFallBack) {
  auto* B = AddButton(8, 8);
  TuxButtonColors* C = B->Colors();
  const TuxButtonState States[] = {uxbsDefault, uxbsNormal, uxbsHot, uxbsPressed, uxbsDisabled};
  struct Case {
    const char* Name;
    std::vector<std::pair<int, TColor>> Assign;
    TColor Expected[5];
  } Cases[] = {
      {"none", {}, {clDefault, clDefault, clDefault, clDefault, clDefault}},
      {"only Normal", {{uxbciNormal, clRed}}, {clRed, clRed, clRed, clRed, clRed}},
      {"only Default", {{uxbciDefault, clBlue}}, {clBlue, clBlue, clDefault, clDefault, clDefault}},
      {"Normal and Hot", {{uxbciNormal, clRed}, {uxbciHot, clLime}}, {clRed, clRed, clLime, clRed, clRed}},
      {"Pressed then clNone", {{uxbciPressed, clAqua}, {uxbciPressed, clNone}},
       {clDefault, clDefault, clDefault, clDefault, clDefault}},
      {"Disabled then clDefault", {{uxbciDisabled, clGray}, {uxbciDisabled, clDefault}},
       {clDefault, clDefault, clDefault, clDefault, clDefault}},
  };
  for (const Case& K : Cases) {
    TuxButtonColors Fresh(B);
    C->Assign(&Fresh);
    for (const auto& [Index, Color] : K.Assign) C->SetColor(Index, Color);
    for (int S = 0; S < 5; ++S) EXPECT_EQ(C->GetColorByState(States[S]), K.Expected[S]) << K.Name << " state " << S;
  }
  // writing clNone to Pressed unassigns it and stores clDefault
  C->SetPressed(clYellow);
  EXPECT_TRUE(C->AssignedColors().Contains(uxbciPressed));
  C->SetPressed(clNone);
  EXPECT_FALSE(C->AssignedColors().Contains(uxbciPressed));
  EXPECT_EQ(C->Pressed(), clDefault);
}

TEST_F(UxButtonTest, AssignedColorsAreWritableOnlyWhileDesigning) {
  auto* B = AddButton(8, 8);
  TuxButtonColors* C = B->Colors();
  C->SetNormal(clRed);
  C->SetAssignedColors(TuxButtonAssignedColors{});  // running: no effect
  EXPECT_EQ(C->AssignedColors(), TuxButtonAssignedColors{uxbciNormal});
  EXPECT_EQ(C->Normal(), clRed);
  B->SetDesigning(true);
  // Normal leaves the set and loses its colour; Hot joins but has no colour, so it is dropped
  C->SetAssignedColors(TuxButtonAssignedColors{uxbciHot});
  EXPECT_TRUE(C->AssignedColors().Empty());
  EXPECT_EQ(C->Normal(), clDefault);
  B->SetDesigning(false);
}

// ---- glyph images and the cache ----

TEST_F(UxButtonTest, GlyphStripSizesSetTheImageCount) {
  auto* B = AddButton(8, 8);
  struct Case {
    int Width, Height, Before, After;
  } Cases[] = {{64, 16, 1, 4}, {80, 16, 2, 1}, {50, 16, 3, 3}, {16, 16, 4, 1}, {32, 16, 1, 2}, {0, 0, 3, 3}};
  for (const Case& K : Cases) {
    B->SetNumGlyphs(K.Before);
    TBitmap G;
    G.SetSize(K.Width, K.Height);
    B->SetGlyph(&G);
    EXPECT_EQ(B->NumGlyphs(), K.After) << K.Width << "x" << K.Height;
  }
  B->SetNumGlyphs(7);
  EXPECT_EQ(B->NumGlyphs(), 4);
  B->SetNumGlyphs(0);
  EXPECT_EQ(B->NumGlyphs(), 4);
}

TEST_F(UxButtonTest, GlyphImagesAreCachedPerCellSizeAndGivenBack) {
  auto* A = AddButton(8, 8);
  auto* B = AddButton(8, 48);
  auto G = MakeGlyph(2);
  A->SetGlyph(G.get());
  B->SetGlyph(G.get());
  TuxButtonGlyph* GA = A->ButtonGlyph();
  TuxButtonGlyph* GB = B->ButtonGlyph();
  const int UpA = GA->CreateButtonGlyph(uxbsNormal);
  EXPECT_EQ(GA->CreateButtonGlyph(uxbsHot), UpA);  // every non-pressed, enabled state shows the up image
  EXPECT_EQ(GA->CreateButtonGlyph(uxbsPressed), UpA);  // two images: pressed shows the up image too
  GB->CreateButtonGlyph(uxbsNormal);
  GB->CreateButtonGlyph(uxbsDisabled);
  ASSERT_NE(uxGlyphCache(), nullptr);
  EXPECT_EQ(uxGlyphCache()->ListCount(), 1);  // one list for the one cell size
  ASSERT_EQ(GA->GlyphList(), GB->GlyphList());
  TuxGlyphList* List = GA->GlyphList();
  EXPECT_EQ(List->UsedCount(), 3);
  // B's images go back; A's slot stays, and a new image reuses a freed slot
  GB->Invalidate();
  EXPECT_EQ(List->UsedCount(), 1);
  const int Before = List->Count();
  GA->CreateButtonGlyph(uxbsDisabled);
  EXPECT_EQ(List->Count(), Before);
  // another cell size gets its own list; the last image back frees a list
  auto Big = MakeGlyph(1);
  Big->SetSize(24, 24);
  B->SetGlyph(Big.get());
  GB->CreateButtonGlyph(uxbsNormal);
  EXPECT_EQ(uxGlyphCache()->ListCount(), 2);
  A->SetNumGlyphs(1);  // a change of NumGlyphs gives every image back
  EXPECT_EQ(GA->ImageIndex(bsUp), -1);
  EXPECT_EQ(uxGlyphCache()->ListCount(), 1);
}

// A one-image glyph is embossed when disabled; a two-image strip shows its
// second image with white, grey and the transparent colour in the system's
// colours.
TEST_F(UxButtonTest, DisabledGlyphs) {
  auto* One = AddButton(8, 8, 100, 30, lfStandard);
  auto* Two = AddButton(8, 48, 100, 30, lfStandard);
  auto G1 = MakeGlyph(1);
  auto G2 = MakeGlyph(2);
  One->SetGlyph(G1.get());
  Two->SetGlyph(G2.get());
  One->SetEnabled(false);
  Two->SetEnabled(false);
  Show();
  // the glyph sits at the margin: (content width - 16 - 0) / 2 with no caption
  const int Border = TuxStandardLookAndFeelPainter::Instance()->GetButtonBorderWidth(uxbsDefault);
  const int GX = Border + (100 - 2 * Border - 16) / 2, GY = Border + (30 - 2 * Border - 16) / 2;
  // embossed: the square's shape in shadow, with highlight one pixel right and down
  EXPECT_EQ(Pixel(One, GX + 2, GY + 2), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(One, GX + 14, GY + 14), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(One, GX + 0, GY + 0), Rgb(clBtnFace));
  // the strip's disabled image: grey became the shadow colour, navy stays
  EXPECT_EQ(Pixel(Two, GX + 8, GY + 8), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(Two, GX + 2, GY + 2), Rgb(clNavy));
  EXPECT_EQ(Pixel(Two, GX + 0, GY + 0), Rgb(clBtnFace));
}

// ---- layout ----

TEST_F(UxButtonTest, GlyphAndCaptionLayout) {
  auto* B = AddButton(8, 8);
  auto G = MakeGlyph(1);
  B->SetGlyph(G.get());
  Show();
  TBitmap Target;
  Target.SetSize(10, 10);
  TCanvas* C = Target.Canvas();
  C->Font()->SetName(PV_FIXED_FONT_NAME);
  C->Font()->SetHeight(-14);
  const TRect Client{10, 20, 210, 60};  // 200 x 40
  // "AB" is 14 x 14 in the fixed font
  struct Case {
    const char* Name;
    const char* Caption;
    TButtonLayout Layout;
    int Margin, Spacing;
    TPoint Glyph;
    TRect Text;
  } Cases[] = {
      // both -1: three equal gaps of (200 - 16 - 14) / 3 = 56
      {"left, both shared", "AB", blGlyphLeft, -1, -1, {66, 32}, {138, 32, 152, 46}},
      // margin -1: (200 - 16 - 4 - 14) / 2 = 83
      {"left, spacing 4", "AB", blGlyphLeft, -1, 4, {93, 32}, {113, 32, 127, 46}},
      {"left, margin 2, spacing 4", "AB", blGlyphLeft, 2, 4, {12, 32}, {32, 32, 46, 46}},
      // spacing -1: (200 - 2 - 16 - 14) / 2 = 84
      {"left, margin 2, spacing shared", "AB", blGlyphLeft, 2, -1, {12, 32}, {112, 32, 126, 46}},
      {"right, margin 2, spacing 4", "AB", blGlyphRight, 2, 4, {192, 32}, {174, 32, 188, 46}},
      // top: heights 16 and 14 in 40: (40 - 16 - 4 - 14) / 2 = 3
      {"top, spacing 4", "AB", blGlyphTop, -1, 4, {102, 23}, {103, 43, 117, 57}},
      {"bottom, margin 1, spacing 2", "AB", blGlyphBottom, 1, 2, {102, 43}, {103, 27, 117, 41}},
      // no caption: the spacing is dropped
      {"left, no caption", "", blGlyphLeft, -1, 4, {102, 32}, {0, 0, 0, 0}},
      // a Chinese caption: two 14-pixel characters
      {"left, hanzi", kOptions, blGlyphLeft, 0, 0, {10, 32}, {26, 32, 54, 46}},
  };
  for (const Case& K : Cases) {
    TPoint GP;
    TRect TB;
    B->ButtonGlyph()->CalcButtonLayout(C, Client, TPoint{0, 0}, K.Caption, K.Layout, K.Margin, K.Spacing, GP, TB, 0,
                                       false);
    EXPECT_EQ(GP, K.Glyph) << K.Name;
    if (*K.Caption) { EXPECT_EQ(TB, K.Text) << K.Name; }
  }
  // without a glyph the text keeps 1 pixel on the left and 2 on the right:
  // (200 - 17) / 2 = 91 from the left, the text itself 1 further, (40 - 14 - 1) / 2 = 12 down
  B->SetGlyph(nullptr);
  TPoint GP;
  TRect TB;
  B->ButtonGlyph()->CalcButtonLayout(C, Client, TPoint{3, 4}, "AB", blGlyphLeft, -1, 4, GP, TB, 0, false);
  EXPECT_EQ(TB, (TRect{10 + 91 + 1 + 3, 20 + 12 + 4, 10 + 91 + 1 + 3 + 14, 20 + 12 + 4 + 14}));
}

// ---- painted states in every look and feel ----

struct LookCase {
  const char* Name;
  TuxLookAndFeelKind Kind;
};
const LookCase kLooks[] = {{"standard", lfStandard}, {"flat", lfFlat}, {"ultraflat", lfUltraFlat},
                           {"office2003", lfOffice11}};

// One row per look: normal, default, hot, pressed, disabled, a drop-down
// button, and a drop-down button whose menu is up.
TEST_F(UxButtonTest, ReferenceImagesOfEveryStateAndLook) {
  const int W = 96, H = 28, Gap = 4;
  Form->SetBounds(0, 0, 7 * (W + Gap) + Gap + 20, 4 * (H + Gap) + Gap + 40);
  auto G = MakeGlyph(1);
  std::vector<std::vector<TuxButton*>> Rows;
  for (int Row = 0; Row < 4; ++Row) {
    std::vector<TuxButton*> Buttons;
    for (int Col = 0; Col < 7; ++Col) {
      auto* B = AddButton(Gap + Col * (W + Gap), Gap + Row * (H + Gap), W, H, kLooks[Row].Kind);
      B->SetCaption(kOkCaption);
      B->Font()->SetName("\xCB\xCE\xCC\xE5");  // 宋体
      B->Font()->SetHeight(-12);
      B->SetGlyph(G.get());
      B->SetTabStop(false);
      if (Col >= 5) B->SetKind(uxbkDropDownButton);
      Buttons.push_back(B);
    }
    Rows.push_back(Buttons);
  }
  Show();
  for (auto& Buttons : Rows) {
    Buttons[1]->SetDefault(true);
    SendMessageA(Buttons[3]->Handle(), BM_SETSTATE, TRUE, 0);
    Buttons[4]->SetEnabled(false);
  }
  // the mouse over the hot column: only the ultra-flat look follows it
  MoveTo(Rows[2][2], W / 2, H / 2);
  ASSERT_TRUE(Rows[2][2]->IsHot());
  const TPoint O = Form->ClientToScreen({0, 0});
  EXPECT_TRUE(MatchesReference(Capture(TRect{O.x, O.y, O.x + 7 * (W + Gap) + Gap, O.y + 4 * (H + Gap) + Gap}),
                               "editors/tests/ref", "button_states", W + Gap, H + Gap));

  // an ultra-flat drop-down button with its menu up, captured from inside the menu loop
  TuxButton* Open = Rows[2][6];
  auto* Menu = AddMenu();
  TRawImage Shot;
  std::uint32_t ArrowFace = 0, MainFace = 0;
  gSteps.push_back([&] {
    const TPoint P = Open->ClientToScreen({-Gap, -Gap});
    Shot = Capture(TRect{P.x, P.y, P.x + W + 2 * Gap, P.y + H + 2 * Gap + 50});
    ArrowFace = Pixel(Open, W - 4, H / 2 + 4);
    MainFace = Pixel(Open, 4, 4);
    gHb->Key(VK_ESCAPE);
  });
  Open->SetDropDownMenu(Menu);
  ClickAt(Open, W - 5, H / 2);
  ASSERT_EQ(L.Menus, 1);
  EXPECT_EQ(ArrowFace, Rgb(uxPressedColor()));  // the arrow part shows pressed
  EXPECT_EQ(MainFace, Rgb(uxHotTrackColor()));  // the main part only hot
  EXPECT_TRUE(MatchesReference(Shot, "editors/tests/ref", "button_dropdown_open"));
  MoveTo(Form, 5, Form->ClientHeight() - 5);
  Poll();
}

// The colours of a state paint the face; OnGetDrawParams has the last word.
TEST_F(UxButtonTest, StateColoursAndDrawParams) {
  auto* B = AddButton(8, 8, 100, 30, lfStandard);
  B->Colors()->SetNormal(clAqua);
  B->Colors()->SetDisabled(clYellow);
  Show();
  EXPECT_EQ(Pixel(B, 20, 15), Rgb(clAqua));
  B->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(B, 20, 15), Rgb(clYellow));
  struct Params {
    std::vector<TuxButtonState> States;
    void Get(TuxCustomButton*, TuxButtonState S, TColor& Color, TFont*) {
      States.push_back(S);
      Color = clFuchsia;
    }
  } P;
  B->OnGetDrawParams = TuxButtonGetDrawParamsEvent(&P, &Params::Get);
  B->Invalidate();
  Pump();
  ASSERT_FALSE(P.States.empty());
  EXPECT_EQ(P.States.back(), uxbsDisabled);
  EXPECT_EQ(Pixel(B, 20, 15), Rgb(clFuchsia));
}

// ---- clicks ----

TEST_F(UxButtonTest, MouseKeyboardAndAcceleratorClicks) {
  auto* B = AddButton(8, 8);
  B->SetCaption(kOkCaption);
  auto* Other = AddButton(8, 48);
  B->SetModalResult(mrOk);
  Show();
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"click"}));
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->SetModalResult(mrNone);
  L.Events.clear();
  // Space on the focused button, Enter on the default one, Alt+O by its accelerator
  B->SetFocus();
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(L.Events.size(), 1u);
  // Enter presses the focused button; the default look follows the focus
  B->SetDefault(true);
  EXPECT_TRUE(B->IsDefaultStyle());
  Other->SetFocus();
  EXPECT_FALSE(B->IsDefaultStyle());
  Other->OnClick = nullptr;
  B->SetFocus();
  EXPECT_TRUE(B->IsDefaultStyle());
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(L.Events.size(), 2u);
  hb->Key('O', HeadlessBackend::Alt);
  Pump();
  EXPECT_EQ(L.Events.size(), 3u);
  // a disabled button takes no click
  B->SetEnabled(false);
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Events.size(), 3u);
}

TEST_F(UxButtonTest, DropDownButtonOpensItsMenuOnlyFromTheArrowPart) {
  auto* B = AddButton(8, 8, 120, 30);
  B->SetKind(uxbkDropDownButton);
  auto* Menu = AddMenu();
  B->SetDropDownMenu(Menu);
  Show();
  // the main part clicks
  ClickAt(B, 40, 15);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"click"}));
  EXPECT_EQ(L.Menus, 0);
  // the arrow part (its rightmost 15 pixels) opens the menu; choosing an item runs it
  L.Events.clear();
  bool LockedDown = false, MenuShown = false;
  gSteps.push_back([&] {
    LockedDown = B->IsLockDown();
    MenuShown = B->IsMenuVisible();
    gHb->Key(VK_DOWN);
    gHb->Key(VK_RETURN);
  });
  ClickAt(B, 120 - 15, 15);
  EXPECT_EQ(L.Menus, 1);
  EXPECT_TRUE(LockedDown);
  EXPECT_TRUE(MenuShown);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"menu", std::string("item ") + kOptions}));
  EXPECT_FALSE(B->IsMenuVisible());
  EXPECT_FALSE(B->IsLockDown());
  EXPECT_EQ(Menu->Alignment(), paLeft);
  // one pixel left of the arrow part is the main part again
  L.Events.clear();
  ClickAt(B, 120 - 16, 15);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"click"}));
  // Alt+Down and Shift+Up open it from the keyboard
  B->SetFocus();
  hb->Key(VK_DOWN, HeadlessBackend::Alt);
  Pump();
  EXPECT_EQ(L.Menus, 2);
  hb->Key(VK_UP, HeadlessBackend::Shift);
  Pump();
  EXPECT_EQ(L.Menus, 3);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"click", "menu", "menu"}));
}

TEST_F(UxButtonTest, KeyDownEventFiresOnceAfterTheFormsPreview) {
  struct Keys {
    std::vector<std::string> Events;
    void Form(TObject*, Word& Key, TShiftState) { Events.push_back("form " + std::to_string(Key)); }
    void Button(TObject*, Word& Key, TShiftState) { Events.push_back("button " + std::to_string(Key)); }
  } K;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = TKeyEvent(&K, &Keys::Form);
  auto* Plain = AddButton(8, 8);
  auto* Split = AddButton(8, 48, 120, 30);
  Split->SetKind(uxbkDropDownButton);
  Split->SetDropDownMenu(AddMenu());
  AddButton(8, 88);  // where arrow keys would move the focus
  Show();
  for (TuxButton* B : {Plain, Split}) {
    SCOPED_TRACE(B == Plain ? "standard" : "with an arrow part");
    B->OnKeyDown = TKeyEvent(&K, &Keys::Button);
    B->SetFocus();
    Pump();
    K.Events.clear();
    hb->Key('A');
    Pump();
    EXPECT_EQ(K.Events, (std::vector<std::string>{"form 65", "button 65"}));
  }
  // Shift+Down opens the menu of the arrow part and goes no further: the
  // focus stays and the arrow reaches no handler (the Shift key does)
  K.Events.clear();
  gSteps.push_back([] { gHb->Key(VK_ESCAPE); });
  hb->Key(VK_DOWN, HeadlessBackend::Shift);
  Pump();
  EXPECT_EQ(L.Menus, 1);
  EXPECT_EQ(Form->ActiveControl(), Split);
  EXPECT_EQ(K.Events, (std::vector<std::string>{"form 16", "button 16"}));
}

TEST_F(UxButtonTest, DropDownKindOpensByMouseAndKeyboardWithoutClicking) {
  auto* B = AddButton(8, 8);
  B->SetKind(uxbkDropDown);
  B->SetDropDownMenu(AddMenu());
  Show();
  bool Pressed = false;
  gSteps.push_back([&] {
    Pressed = B->GetButtonState() == uxbsPressed;
    gHb->Key(VK_ESCAPE);
  });
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Menus, 1);
  EXPECT_TRUE(Pressed);  // the whole button shows pressed while its menu is up
  B->SetFocus();
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(L.Menus, 2);
  B->SetDefault(true);
  B->Perform(CM_DIALOGKEY, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(L.Menus, 3);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"menu", "menu", "menu"}));  // never OnClick
}

TEST_F(UxButtonTest, DropDownMenuPopupEventMayReplaceOrSuppressTheMenu) {
  auto* B = AddButton(8, 8);
  B->SetKind(uxbkDropDown);
  auto* Own = AddMenu();
  auto* Other = AddMenu();
  B->SetDropDownMenu(Own);
  struct Handler {
    TPopupMenu* Replace = nullptr;
    bool Handle = false;
    void Popup(TObject*, TPopupMenu*& Menu, bool& Handled) {
      if (Replace) Menu = Replace;
      Handled = Handle;
    }
  } H;
  B->OnDropDownMenuPopup = TuxButtonDropDownMenuPopupEvent(&H, &Handler::Popup);
  Show();
  TComponent* Shown = nullptr;
  gSteps.push_back([&] {
    Shown = Other->PopupComponent() == B ? Other : nullptr;
    gHb->Key(VK_ESCAPE);
  });
  H.Replace = Other;
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Menus, 1);
  EXPECT_EQ(Shown, Other);
  H.Handle = true;
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Menus, 1);  // suppressed
  EXPECT_FALSE(B->IsLockDown());
  // no menu at all: nothing opens and the button is not left locked down
  B->OnDropDownMenuPopup = nullptr;
  B->SetDropDownMenu(nullptr);
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Menus, 1);
  EXPECT_FALSE(B->IsLockDown());
}

// The menu opens below the button, or above it when the work area ends first;
// the alignment decides which edge of the button it starts from.
TEST_F(UxButtonTest, MenuPositionBelowOrAbove) {
  const TRect Work = uxGetDesktopWorkArea(TPoint{200, 200});
  struct Case {
    const char* Name;
    int FormTop;
    TPopupAlignment Align;
    bool Above;
  } Cases[] = {{"top, left", 100, paLeft, false},
               {"top, right", 100, paRight, false},
               {"top, centre", 100, paCenter, false},
               {"bottom, left", Work.bottom - 80, paLeft, true}};
  auto* B = AddButton(8, 8, 100, 30);
  B->SetKind(uxbkDropDown);
  auto* Menu = AddMenu();
  B->SetDropDownMenu(Menu);
  Show();
  for (const Case& K : Cases) {
    Form->SetTop(K.FormTop);
    B->SetPopupAlignment(K.Align);
    Pump();
    TPoint MenuAt{-1, -1};
    TPopupAlignment AlignDuring = paLeft;
    gSteps.push_back([&] {
      MenuAt = Menu->PopupPoint();
      AlignDuring = Menu->Alignment();
      gHb->Key(VK_ESCAPE);
    });
    ClickAt(B, 50, 15);
    const int X = K.Align == paLeft ? 0 : K.Align == paRight ? 100 : 50;
    const TPoint Below = B->ClientToScreen({X, 30});
    const int MenuH = uxGetPopupMenuHeight(Menu);
    const TPoint Expected = K.Above ? TPoint{Below.x, Below.y - MenuH - 30 - 2} : Below;
    EXPECT_EQ(MenuAt, Expected) << K.Name;
    EXPECT_EQ(AlignDuring, K.Align) << K.Name;
    EXPECT_EQ(Menu->Alignment(), paLeft) << K.Name;  // put back
  }
}

// A button 30 pixels above the bottom of the work area opens its three-item
// menu above itself: the menu ends 2 pixels above the button, measured as the
// platform's menus lay their items out, and covers none of it.
TEST_F(UxButtonTest, AMenuOpenedAboveTheButtonLeavesItUncovered) {
  auto* B = AddButton(8, 8, 100, 30);
  B->SetKind(uxbkDropDown);
  auto* Menu = AddMenu();
  Menu->Items()->Add(NewItem("Three", 0, false, true, TNotifyEvent(&L, &Log::Item), 0, ""));
  B->SetDropDownMenu(Menu);
  Show();
  const TRect Work = uxGetDesktopWorkArea(B->ClientToScreen({0, 0}));
  Form->SetTop(Form->Top() + Work.bottom - 30 - B->ClientToScreen({0, 30}).y);
  Pump();
  const TPoint Top = B->ClientToScreen({0, 0});
  ASSERT_EQ(Top.y + 30, Work.bottom - 30);
  TRect MenuRect;
  HWND AtButtonTop = nullptr, AtButtonTopRight = nullptr;
  gSteps.push_back([&] {
    RECT Item{};
    if (GetMenuItemRect(nullptr, Menu->Handle(), 2, &Item))
      GetWindowRect(WindowFromPoint(POINT{Item.left + 5, Item.top + 5}), &MenuRect);
    AtButtonTop = WindowFromPoint(POINT{Top.x + 5, Top.y});
    AtButtonTopRight = WindowFromPoint(POINT{Top.x + 95, Top.y + 1});
    gHb->Key(VK_ESCAPE);
  });
  ClickAt(B, 50, 15);
  ASSERT_EQ(L.Menus, 1);
  EXPECT_EQ(MenuRect.bottom, Top.y - 2);
  EXPECT_EQ(MenuRect.top, Top.y - 2 - uxGetPopupMenuHeight(Menu));
  EXPECT_EQ(AtButtonTop, B->Handle());
  EXPECT_EQ(AtButtonTopRight, B->Handle());
}

// The button is freed by a menu item's own handler while its menu is up.
TEST_F(UxButtonTest, FreeingTheButtonWhileItsMenuIsOpenIsSafe) {
  auto* B = AddButton(8, 8);
  B->SetKind(uxbkDropDown);
  auto* Menu = AddMenu();
  B->SetDropDownMenu(Menu);
  Show();
  gSteps.push_back([&] {
    EXPECT_TRUE(B->IsMenuVisible());
    delete B;
    B = nullptr;
    gHb->Key(VK_ESCAPE);
  });
  ClickAt(B, 50, 15);
  EXPECT_EQ(L.Menus, 1);
  EXPECT_EQ(B, nullptr);
  EXPECT_EQ(Menu->PopupComponent(), nullptr);
  Pump();  // no close-up message reaches a freed button
  // the menu still works for another button
  auto* C = AddButton(8, 48);
  C->SetKind(uxbkDropDown);
  C->SetDropDownMenu(Menu);
  ClickAt(C, 50, 15);
  EXPECT_EQ(L.Menus, 2);
  delete Menu;
  EXPECT_EQ(C->DropDownMenu(), nullptr);
}

// ---- hot tracking ----

TEST_F(UxButtonTest, HotTrackingInAndOut) {
  auto* Ultra = AddButton(8, 8, 100, 30, lfUltraFlat);
  auto* Standard = AddButton(8, 48, 100, 30, lfStandard);
  auto* Office = AddButton(8, 88, 100, 30, lfOffice11);
  Show();
  MoveTo(Form, 300, 250);
  struct Case {
    TuxButton* Button;
    bool Tracks;
  } Cases[] = {{Ultra, true}, {Standard, false}, {Office, false}};
  for (const Case& K : Cases) {
    MoveTo(K.Button, 50, 15);
    EXPECT_EQ(K.Button->IsHot(), K.Tracks);
    EXPECT_EQ(K.Button->GetButtonState(), K.Tracks ? uxbsHot : uxbsNormal);
    if (K.Tracks) { EXPECT_EQ(Pixel(K.Button, 20, 15), Rgb(uxHotTrackColor())); }
    MoveTo(Form, 300, 250);
    Poll();
    EXPECT_FALSE(K.Button->IsHot());
    EXPECT_EQ(uxMouseTrackingCount(), 0);
  }
  EXPECT_EQ(Pixel(Ultra, 20, 15), Rgb(clBtnFace));
  // disabling a hot button ends its hot look, and a disabled one never becomes hot
  MoveTo(Ultra, 50, 15);
  ASSERT_TRUE(Ultra->IsHot());
  Ultra->SetEnabled(false);
  EXPECT_FALSE(Ultra->IsHot());
  MoveTo(Ultra, 40, 10);
  EXPECT_FALSE(Ultra->IsHot());
  MoveTo(Form, 300, 250);
  Poll();
}

// ---- with the platform's visual styles ----

// A native-style button is the library's push-button part in the state of
// the moment, with its caption in the library's text colour for that state
// and its focus rectangle on the part's content rectangle.
TEST_F(UxButtonTest, NativeStyleButtonIsTheLibrarysPushButton) {
  using Theme = TStandInTheme;
  TStandInThemeScope Library;
  auto* B = AddButton(8, 8, 100, 30);
  B->LookAndFeel()->SetNativeStyle(true);
  B->SetCaption("Ab");
  B->Font()->SetName(PV_FIXED_FONT_NAME);  // plain ink, no smoothing
  auto* Other = AddButton(8, 48, 100, 30);
  Show();
  Other->SetFocus();
  MoveTo(Form, 300, 250);
  Poll();
  const auto Face = [](int State) { return Theme::Rgb(Theme::FillColor(tckButton, 1, State)); };
  const auto Ring = [](int State) { return Theme::Rgb(Theme::RingColor(tckButton, 1, State)); };
  const auto Ink = [&](std::uint32_t Color) {  // pixels of a colour in the content area
    int N = 0;
    for (int Y = 6; Y < 24; ++Y)
      for (int X = 6; X < 94; ++X) N += Pixel(B, X, Y) == Color;
    return N;
  };
  // normal: the part over the whole button, the caption in the normal text colour
  EXPECT_EQ(Pixel(B, 0, 0), Ring(1));
  EXPECT_EQ(Pixel(B, 99, 29), Ring(1));
  EXPECT_EQ(Pixel(B, 2, 2), Face(1));
  EXPECT_GT(Ink(0x14003Cu), 0) << "caption in RGB(20,0,60)";
  // hot under the mouse, pressed while the button is held
  MoveTo(B, 50, 15);
  EXPECT_EQ(Pixel(B, 2, 2), Face(2));
  const TPoint P = At(B, 50, 15);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_EQ(Pixel(B, 2, 2), Face(3));
  hb->MouseUp(P.x, P.y);
  Pump();
  MoveTo(Form, 300, 250);
  Poll();
  // focused: the default part, the focus rectangle on the content rectangle
  // (three pixels in at the left, four at the top)
  ASSERT_TRUE(B->Focused());
  EXPECT_EQ(Pixel(B, 2, 2), Face(5));
  EXPECT_GT(Ink(0x64003Cu), 0) << "caption in RGB(100,0,60)";
  int Dots = 0;
  for (int Y = 4; Y < 24; ++Y) {
    Dots += Pixel(B, 3, Y) != Face(5);
    EXPECT_EQ(Pixel(B, 2, Y), Face(5)) << Y;
    EXPECT_EQ(Pixel(B, 4, Y + 1), Face(5)) << Y;
  }
  EXPECT_GE(Dots, 9);
  // disabled
  B->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(B, 2, 2), Face(4));
}

// ---- context menu and optimal size ----

TEST_F(UxButtonTest, ContextMenuAndPopupMenuReference) {
  auto* B = AddButton(8, 8);
  auto* Menu = AddMenu();
  B->SetPopupMenu(Menu);
  EXPECT_EQ(B->PopupMenu(), Menu);
  B->SetPopupMenu(Form);  // not a menu: stored as none
  EXPECT_EQ(B->PopupMenu(), nullptr);
  B->SetPopupMenu(Menu);
  Show();
  const TPoint P = At(B, 20, 10);
  hb->AdvanceClock(1000);
  hb->Click(P.x, P.y, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(L.Menus, 1);
  EXPECT_EQ(L.Events, (std::vector<std::string>{"menu"}));
  delete Menu;
  EXPECT_EQ(B->PopupMenu(), nullptr);
}

TEST_F(UxButtonTest, ShortcutOfThePopupMenuRunsItsItemAndGoesNoFurther) {
  struct Keys {
    std::vector<Word> Seen;
    void Down(TObject*, Word& Key, TShiftState) { Seen.push_back(Key); }
  } K;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = TKeyEvent(&K, &Keys::Down);
  auto* B = AddButton(8, 8);
  auto* Other = AddButton(8, 48);
  B->SetPopupMenu(NewPopupMenu(
      Form, "", paLeft, true,
      {NewItem("Ctrl", ShortCut('K', TShiftState{ssCtrl}), false, true, TNotifyEvent(&L, &Log::Item), 0, ""),
       NewItem("Alt", ShortCut('J', TShiftState{ssAlt}), false, true, TNotifyEvent(&L, &Log::Item), 0, "")}));
  Show();
  const struct {
    TuxButton* Focused;
    unsigned Vk, Modifier;
    std::vector<std::string> Events;
    std::vector<Word> Seen;  // by the form's key preview
  } Cases[] = {
      {B, 'K', HeadlessBackend::Ctrl, {"item Ctrl"}, {VK_CONTROL}},
      {B, 'J', HeadlessBackend::Alt, {"item Alt"}, {VK_MENU}},
      {B, 'L', HeadlessBackend::Ctrl, {}, {VK_CONTROL, 'L'}},
      {Other, 'K', HeadlessBackend::Ctrl, {}, {VK_CONTROL, 'K'}},  // another button's menu
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(1, char(C.Vk)) + (C.Focused == B ? " on the menu's button" : " elsewhere"));
    C.Focused->SetFocus();
    Pump();
    L.Events.clear();
    K.Seen.clear();
    hb->Key(C.Vk, C.Modifier);
    Pump();
    EXPECT_EQ(L.Events, C.Events);
    EXPECT_EQ(K.Seen, C.Seen);
  }
}

TEST_F(UxButtonTest, AssignedColoursRepaintTheButton) {
  auto* Source = AddButton(8, 8);
  auto* B = AddButton(8, 48);
  B->SetName("Target");
  Show();
  const std::uint32_t Face = Pixel(B, 50, 5);
  Source->Colors()->SetNormal(clRed);
  Source->Colors()->SetHot(clLime);
  B->Colors()->Assign(Source->Colors());
  Pump();
  EXPECT_EQ(Pixel(B, 50, 5), Rgb(clRed));
  EXPECT_EQ(B->Colors()->AssignedColors(), (TuxButtonAssignedColors{uxbciNormal, uxbciHot}));
  EXPECT_EQ(B->Colors()->Hot(), clLime);
  const AnsiString Out = WriteComponentToText(Form);
  const AnsiString Target = Out.substr(Out.find("object Target"));
  EXPECT_NE(Target.find("Colors.Normal = clRed"), AnsiString::npos) << Out;
  // colours with none assigned take the button back to the painter's face
  TuxButtonColors None(nullptr);
  B->Colors()->Assign(&None);
  Pump();
  EXPECT_EQ(Pixel(B, 50, 5), Face);
  EXPECT_TRUE(B->Colors()->AssignedColors().Empty());
}

TEST_F(UxButtonTest, OptimalSizeFromTheCaptionWithoutItsAccelerator) {
  auto* B = AddButton(8, 8);
  B->Font()->SetName(PV_FIXED_FONT_NAME);
  B->Font()->SetHeight(-14);
  struct Case {
    const char* Caption;
    int Width;
  } Cases[] = {{kOkCaption, 2 * 14 + 3 * 7 + 3 * 7}, {"", 7 + 3 * 7}, {"A&&B", 3 * 7 + 3 * 7}};
  for (const Case& K : Cases) {
    B->SetCaption(K.Caption);
    TSize S{0, 0};
    B->GetOptimalSize(S);
    EXPECT_EQ(S.cx, K.Width) << K.Caption;
    EXPECT_EQ(S.cy, 25);  // 14 * 14 / 8 = 24.5, rounded
  }
}

// ---- window descriptions ----

class TButtonForm : public TForm {
  PV_CLASS(TButtonForm, TForm)
 public:
  explicit TButtonForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<std::string> Log;
  void Button1DropDownMenuPopup(TObject*, TPopupMenu*&, bool& Handled) {
    Log.push_back("popup");
    Handled = true;
  }
  void Button1GetDrawParams(TuxCustomButton*, TuxButtonState, TColor&, TFont*) { Log.push_back("params"); }
  void Button1Click(TObject*) { Log.push_back("click"); }
};

void RegisterButtonForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TButtonForm::StaticClass());
  RegisterHandlers<TButtonForm>([](THandlerBuilder<TButtonForm>& h) {
    h.Handler("Button1DropDownMenuPopup", &TButtonForm::Button1DropDownMenuPopup);
    h.Handler("Button1GetDrawParams", &TButtonForm::Button1GetDrawParams);
    h.Handler("Button1Click", &TButtonForm::Button1Click);
  });
}

const char* const kButtonFormText = R"(object ButtonForm1: TButtonForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  AutoScroll = False
  ParentFont = False
  ClientHeight = 213
  ClientWidth = 312
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Menu1: TPopupMenu
  end
  object Menu2: TPopupMenu
  end
  object Button1: TuxButton
    Left = 8
    Top = 8
    Width = 120
    Height = 30
    PopupMenu = Menu2
    TabOrder = 0
    OnClick = Button1Click
)" "    Caption = '\xC4\xEA\xD1\xA1(&O)'\n" R"(    Default = True
    ModalResult = 1
    Colors.Default = clRed
    Colors.Hot = clLime
    Colors.Disabled = clGray
    Colors.AssignedColors = [0, 2, 4]
    Kind = uxbkDropDownButton
    Layout = blGlyphTop
    LookAndFeel.Kind = lfStandard
    Margin = 3
    NumGlyphs = 2
    PopupAlignment = paCenter
    Spacing = -1
    UseSystemPaint = True
    DropDownMenu = Menu1
    OnDropDownMenuPopup = Button1DropDownMenuPopup
    OnGetDrawParams = Button1GetDrawParams
  end
  object Button2: TuxButton
    Left = 8
    Top = 48
    Width = 75
    Height = 25
    TabOrder = 1
  end
end
)";

TEST_F(UxButtonTest, DescriptionRoundTripOfEveryPublishedProperty) {
  RegisterButtonForm();
  auto* F = dynamic_cast<TButtonForm*>(ReadComponentFromText(kButtonFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* B = dynamic_cast<TuxButton*>(F->FindComponent("Button1"));
  auto* Plain = dynamic_cast<TuxButton*>(F->FindComponent("Button2"));
  auto* M1 = dynamic_cast<TPopupMenu*>(F->FindComponent("Menu1"));
  auto* M2 = dynamic_cast<TPopupMenu*>(F->FindComponent("Menu2"));
  ASSERT_TRUE(B && Plain && M1 && M2);
  EXPECT_EQ(B->Colors()->Default(), clRed);
  EXPECT_EQ(B->Colors()->Normal(), clDefault);
  EXPECT_EQ(B->Colors()->Hot(), clLime);
  EXPECT_EQ(B->Colors()->Disabled(), TColor(8421504));
  EXPECT_EQ(B->Colors()->AssignedColors(), (TuxButtonAssignedColors{uxbciDefault, uxbciHot, uxbciDisabled}));
  EXPECT_EQ(B->Kind(), uxbkDropDownButton);
  EXPECT_EQ(B->Layout(), blGlyphTop);
  EXPECT_EQ(B->LookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(B->Margin(), 3);
  EXPECT_EQ(B->NumGlyphs(), 2);
  EXPECT_EQ(B->PopupAlignment(), paCenter);
  EXPECT_EQ(B->Spacing(), -1);
  EXPECT_TRUE(B->UseSystemPaint());
  EXPECT_EQ(B->DropDownMenu(), M1);
  EXPECT_EQ(B->PopupMenu(), M2);
  EXPECT_TRUE(B->Default());
  EXPECT_EQ(B->ModalResult(), mrOk);
  EXPECT_EQ(B->Caption(), AnsiString("\xC4\xEA\xD1\xA1(&O)"));
  ASSERT_TRUE(B->OnDropDownMenuPopup);
  ASSERT_TRUE(B->OnGetDrawParams);
  TPopupMenu* M = nullptr;
  EXPECT_TRUE(B->DoDropDownMenuPopup(M));
  B->Click();  // a dropped-down kind clicks normally from code
  EXPECT_EQ(F->Log, (std::vector<std::string>{"popup", "click"}));
  EXPECT_EQ(Plain->Kind(), uxbkStandard);
  EXPECT_EQ(Plain->Spacing(), 4);
  EXPECT_EQ(Plain->Margin(), -1);
  EXPECT_FALSE(Plain->Colors()->IsAnyColorAssigned());
  EXPECT_EQ(WriteComponentToText(F), AnsiString(kButtonFormText));
  delete F;
}

// A glyph travels in the description as picture data.
TEST_F(UxButtonTest, GlyphTravelsThroughADescription) {
  RegisterButtonForm();
  auto* F = new TButtonForm(nullptr);
  F->SetName("ButtonForm1");
  auto* B = new TuxButton(F);
  B->SetName("Button1");
  B->SetParent(F);
  auto G = MakeGlyph(2);
  B->SetGlyph(G.get());
  const AnsiString Text = WriteComponentToText(F);
  EXPECT_NE(Text.find("Glyph.Data"), AnsiString::npos);
  EXPECT_NE(Text.find("NumGlyphs = 2"), AnsiString::npos) << Text;
  delete F;
  auto* R = dynamic_cast<TButtonForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(R, nullptr);
  auto* RB = dynamic_cast<TuxButton*>(R->FindComponent("Button1"));
  ASSERT_NE(RB, nullptr);
  EXPECT_EQ(RB->Glyph()->Width(), 32);
  EXPECT_EQ(RB->NumGlyphs(), 2);
  EXPECT_EQ(RB->Glyph()->ScanLine(8)[8] & 0xFFFFFF, Rgb(clLime));
  delete R;
}

// An action with an image list gives an empty glyph its image on fuchsia.
TEST_F(UxButtonTest, LinkedActionImageBecomesTheGlyph) {
  auto* Images = new TImageList(Form);
  Images->SetSize(16, 16);
  auto G = MakeGlyph(1);
  Images->AddMasked(G.get(), clOlive);
  auto* List = new TActionList(Form);
  List->SetImages(Images);
  auto* A = new TAction(Form);
  A->SetActionList(List);
  A->SetCaption(kOptions);
  A->SetImageIndex(0);
  auto* B = AddButton(8, 8);
  B->SetAction(A);
  EXPECT_EQ(B->Caption(), AnsiString(kOptions));
  ASSERT_EQ(B->Glyph()->Width(), 16);
  EXPECT_EQ(B->Glyph()->ScanLine(0)[0] & 0xFFFFFF, Rgb(clFuchsia));
  EXPECT_EQ(B->Glyph()->ScanLine(8)[8] & 0xFFFFFF, Rgb(clLime));
}

}  // namespace uxbutton_test
