// The editor control on real windows: automatic size, its description entries
// and the description round trip of every published property, accelerators of
// text buttons, the double click after a mouse activation, the inner edit's
// window procedure, and the stretched and gradient buttons.
#include <gtest/gtest.h>

#include <climits>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxcombobox.h"
#include "editors/uxedit.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmemo.h"
#include "editors/uxtextedit.h"
#include "platform/controls/extctrls.h"
#include "editors/uxeditrepository.h"
#include "framework/tests/uxtestresources.h"
#include "framework/uxoffice11.h"
#include "platform/classes/filer.h"
#include "platform/controls/graphics.h"

namespace uxeditcontrol_test {

// A view data whose content is a fixed 40 x 15 block, so that sizes are exact.
class TBlockViewData : public TuxCustomEditViewData {
  PV_CLASS(TBlockViewData, TuxCustomEditViewData)
 public:
  using TuxCustomEditViewData::TuxCustomEditViewData;
  // The canvas, the value and the requested size are all ignored, so the content is the same
  // whatever the font or the text. The tests can therefore write a measured height as 2 * kBorder
  // + 15 = 19 instead of asking the canvas for it.
  TSize InternalGetEditContentSize(TuxCanvas*, const Variant&, const TuxEditSizeProperties&) override {
    return {40, 15};
  }
};

class TBlockProperties : public TuxCustomEditProperties {
  PV_CLASS(TBlockProperties, TuxCustomEditProperties)
 public:
  explicit TBlockProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  // The editor makes its view data through this factory, which is how the fixed content block gets
  // into its size calculation. The object comes from a plain new; the tests that call
  // CreateViewData themselves hold the result in a unique_ptr.
  TuxViewDataFactory GetViewDataClass() override {
    return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
      return new TBlockViewData(P, S, I);
    };
  }
};

// An editor kind with buttons: it draws every style value.
class TBlockEdit : public TuxCustomEdit {
  PV_CLASS(TBlockEdit, TuxCustomEdit)
 public:
  TBlockEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TBlockProperties::StaticClass(); }
  // An empty set: no style value is declared unused, so style changes made by the tests, such as
  // shadow or button style, count for this kind.
  TuxContainerStyleValues GetUnusedStyleValues() override { return 0; }
  // Records the index before the base handles the click, so Clicks holds the buttons in the order
  // they were clicked. The vector is never cleared here; a test that runs several cases clears it
  // itself.
  void DoButtonClick(int Index) override {
    Clicks.push_back(Index);
    TuxCustomEdit::DoButtonClick(Index);
  }
  // Counts the call and then lets the base do its work, which
  // DoubleClickOverAButtonPressesAndClicksIt depends on: the button press comes from the base.
  void DblClick() override {
    ++DoubleClicks;
    TuxCustomEdit::DblClick();
  }
  std::vector<int> Clicks;
  int DoubleClicks = 0;
};

// SetUp calls this before each test, while class registration is global to the process; the static
// flag lets it run once. The classes must be registered because the description reader finds
// TBlockEdit by its name in the text.
void RegisterBlockEdit() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TBlockEdit::StaticClass(), TBlockProperties::StaticClass()});
}

class EditControlTest : public EditorsTest {
 protected:
  // The cursor is parked at the screen origin because CalculateAtCursor and double clicks read the
  // real mouse position. A cursor left over a button by an earlier test would change the button
  // states.
  void SetUp() override {
    EditorsTest::SetUp();
    RegisterBlockEdit();
    uxRegisterEditClass<TBlockEdit>();
    SetCursorPos(0, 0);
  }
  // The form owns the result, so a test deletes it only when it needs it gone earlier. Automatic
  // size is still on here: H is just a request, and an editor asked for 60 ends up 19 high. A test
  // that needs an exact height turns automatic size off and sets the bounds again.
  TBlockEdit* NewEdit(int X, int Y, int W, int H) {
    auto* E = NewObject<TBlockEdit>(Form);
    E->SetBounds(X, Y, W, H);
    E->SetParent(Form);
    return E;
  }
  // The border of a stand-alone editor: the style's transparent border.
  static constexpr int kBorder = 2;
};

// ---- automatic size ----

TEST_F(EditControlTest, AutoSizeMeasuresHeightAndKeepsWhatTheAlignmentFixes) {
  // The last two flags say which dimension is measured; the other keeps what was set or what the
  // alignment gives. alTop fixes the width, alLeft the height and alClient both, and alCustom
  // leaves both as set, even with automatic size on.
  struct Case {
    TAlign Align;
    bool AutoSize;
    bool AutoWidthButtons;
    bool AutoWidth, AutoHeight;  // expected: measured, else as set or aligned
  } Cases[] = {
      {alNone, true, false, false, true},   {alNone, false, false, false, false},
      {alNone, true, true, true, true},     {alTop, true, true, false, true},
      {alLeft, true, true, true, false},    {alClient, true, true, false, false},
      {alCustom, true, true, false, false},
  };
  for (const Case& K : Cases) {
    auto* Host = new TPanel(Form);
    // Without a bevel the panel's whole 300 x 200 is available to an aligned child, which the
    // expected 300 and 200 below rely on.
    Host->SetBevelOuter(bvNone);
    Host->SetBounds(0, 0, 300, 200);
    Host->SetParent(Form);
    auto* E = NewObject<TBlockEdit>(Host);
    E->SetAutoSize(K.AutoSize);
    if (K.AutoWidthButtons) {
      // In view style 2 the width follows the buttons, so automatic size can measure it too. The
      // one button is given a known width of 20.
      E->Properties()->SetButtonsViewStyle(2);
      E->Properties()->Buttons()->Add()->SetWidth(20);
    }
    E->SetParent(Host);
    E->SetAlign(K.Align);
    // The size is requested last, with parent and alignment already in place, so 150 x 70 has to
    // pass through both the automatic size and the alignment. Left and Top are passed back
    // unchanged.
    E->SetBounds(E->Left(), E->Top(), 150, 70);
    Pump();
    std::unique_ptr<TuxCustomEditViewData> D(E->CreateViewData());
    TuxEditSizeProperties S;
    // The expected size is measured for the width the editor really got, so the comparison holds
    // for aligned widths as well.
    S.Width = E->Width();
    TSize Auto = D->CalcEditSize(uxScreenCanvas(), Null(), S);
    // What an unmeasured dimension must be. For alTop the width is the panel's 300 and the height
    // is measured, 19; for alLeft the height is the panel's 200 and the width is measured, 24.
    int SetW = K.Align == alTop || K.Align == alClient ? 300 : 150;
    int SetH = K.Align == alLeft || K.Align == alClient ? 200 : 70;
    const std::string Name = std::to_string(K.Align) + (K.AutoSize ? " auto" : "") + (K.AutoWidthButtons ? " wide" : "");
    EXPECT_EQ(E->Width(), K.AutoWidth ? Auto.cx : SetW) << Name;
    EXPECT_EQ(E->Height(), K.AutoHeight ? Auto.cy : SetH) << Name;
    // Pins the measured width to a number, since comparing it with CalcEditSize alone would accept
    // the same mistake on both sides. It is 2 * 2 + 20 = 24: the 40 pixels of content do not count
    // in this view style.
    if (K.AutoWidth) { EXPECT_EQ(Auto.cx, 2 * kBorder + 20) << Name; }
    // The panel owns the editor, so this removes both and the next case starts with an empty form.
    delete Host;
  }
}

TEST_F(EditControlTest, AutoSizeFollowsTheStyleAndIsOffInPlace) {
  TBlockEdit* E = NewEdit(10, 10, 120, 60);
  // The requested 60 has been replaced by the measured 2 * 2 + 15 = 19.
  EXPECT_EQ(E->GetHeight(), 2 * kBorder + 15);
  // Both calls are needed to reach a border of zero: the border style alone leaves the transparent
  // border in place. The height is then the bare content, 15.
  E->GetStyle()->SetBorderStyle(ebsNone);
  E->GetStyle()->SetTransparentBorder(false);
  E->SetBounds(10, 10, 120, 60);
  EXPECT_EQ(E->Height(), 15);
  E->GetStyle()->SetShadow(true);
  // Asks for 60 again, so the result can only be 18 if the shadow's 3 pixels are added to the 15
  // of the content.
  E->SetBounds(10, 10, 120, 60);
  EXPECT_EQ(E->Height(), 15 + 3);
  // The second argument makes the editor an in-place one. It gets no parent, because only its own
  // size handling is checked.
  auto* I = NewObject<TBlockEdit>(Form, true);
  EXPECT_FALSE(I->AutoSize());
  I->SetAutoSize(true);  // ignored in place
  EXPECT_FALSE(I->AutoSize());
  // With automatic size refused, the height stays exactly as set, here 50 and not 19.
  I->SetBounds(0, 0, 80, 50);
  EXPECT_EQ(I->Height(), 50);
  delete I;
}

TEST_F(EditControlTest, SizeRequestOfMaximumWidth) {
  TBlockEdit* E = NewEdit(10, 10, 120, 60);
  E->GetStyle()->SetBorderStyle(ebs3D);  // bts3D buttons
  std::unique_ptr<TuxCustomEditViewData> D(E->CreateViewData());
  // The requested width is an upper limit, not a target. -1 sets no limit and gives 2 * 2 + 40 =
  // 44, 100 gives 44 as well since nothing is stretched, and 2 cuts the result to 2. The height is
  // 19 in each case.
  struct Case {
    int RequestWidth, Width;
  } Cases[] = {{-1, 2 * kBorder + 40}, {100, 2 * kBorder + 40}, {2, 2}};
  for (const Case& K : Cases) {
    TuxEditSizeProperties S;
    S.Width = K.RequestWidth;
    TSize Size = D->CalcEditSize(E->Canvas(), Null(), S);
    EXPECT_EQ(Size.cx, K.Width) << K.RequestWidth;
    EXPECT_EQ(Size.cy, 2 * kBorder + 15);
  }
  // A glyph button taller than the content raises the minimal content height.
  TuxEditButton* B = E->Properties()->Buttons()->Add();
  B->SetKind(bkGlyph);
  // The glyph is twice as high as the 15 pixel content, so the button and not the content decides
  // the height.
  B->Glyph()->SetSize(8, 30);
  // A second view data is created now that the button exists; the first one was made for an editor
  // without buttons.
  std::unique_ptr<TuxCustomEditViewData> D2(E->CreateViewData());
  TuxEditSizeProperties S;
  TSize Size = D2->CalcEditSize(E->Canvas(), Null(), S);
  // The sum is 30 for the glyph, 4 for the two borders and 4 for the offset, 38 in all.
  EXPECT_EQ(Size.cy, 30 + 2 * kBorder + 4);  // bts3D buttons keep 4 pixels of content offset
}

// Visible own scroll bars take their room from the client area, next to the buttons.
TEST_F(EditControlTest, OwnScrollBarsNarrowTheClientArea) {
  TBlockEdit* E = NewEdit(10, 10, 120, 60);
  E->SetAutoSize(false);
  E->Properties()->Buttons()->Add()->SetWidth(20);
  // The view data is calculated by hand on a 120 x 60 rectangle below, so the editor's own height
  // does not matter here.
  std::unique_ptr<TuxCustomEditViewData> D(E->CreateViewData());
  EXPECT_EQ(D->HScrollBarHeight, 0);  // the base editor has none
  // The base kind reports no scroll bars, so their sizes are put straight into the fields that
  // Calculate reads.
  D->HScrollBarHeight = 17;
  D->VScrollBarWidth = 16;
  TuxCustomEditViewInfo VI;
  // The mouse point (-1, -1) lies outside the rectangle, so no button is calculated as being under
  // the mouse.
  D->Calculate(E->Canvas(), TRect{0, 0, 120, 60}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  // The horizontal bar comes off the bottom inside the border: 60 - 2 - 17 = 41.
  EXPECT_EQ(VI.ClientRect.bottom, 60 - kBorder - 17);
  // The bar and the button share the same strip at the right, so the wider one counts and not
  // their sum: 120 - 2 - 20 = 98 with a bar of 16.
  EXPECT_EQ(VI.ClientRect.right, 120 - kBorder - 20);  // the button is wider than the bar
  D->VScrollBarWidth = 30;
  D->Calculate(E->Canvas(), TRect{0, 0, 120, 60}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  // Now the bar is the wider one, 30 against 20, and the right edge moves to 120 - 2 - 30 = 88.
  EXPECT_EQ(VI.ClientRect.right, 120 - kBorder - 30);
}

// A transparent editor shows the form behind it instead of its own colour.
TEST_F(EditControlTest, TransparentEditorShowsItsParent) {
  for (bool Transparent : {false, true}) {
    TBlockEdit* E = NewEdit(10, 10, 120, 40);
    E->SetAutoSize(false);
    // NewEdit has already let automatic size shrink the height to 19. The 40 is set again because
    // the pixel read below is at y = 20, which would lie outside the smaller editor.
    E->SetBounds(10, 10, 120, 40);
    E->Properties()->SetTransparent(Transparent);
    E->GetStyle()->SetColor(clAqua);
    E->Invalidate();
    // Invalidate only marks the window; the painting happens while messages are pumped, so it must
    // come before the pixel is read.
    Pump();
    EXPECT_EQ(E->GetViewInfo()->IsBackgroundTransparent(), Transparent);
    // The style colour is set in both rounds. In the transparent round it must not appear, and the
    // form's face colour is expected in its place.
    EXPECT_EQ(PixelAt(E, 60, 20), RGBOf(Transparent ? clBtnFace : clAqua)) << Transparent;
    // Both rounds use the same place on the form, so the first editor must be gone before the
    // second is painted.
    delete E;
  }
}

// The owner's hooks paint in place of the view info and adjust button states.
TEST_F(EditControlTest, OwnerHooksOfTheViewInfo) {
  // Each paint hook works only while its flag is set. When the flag is clear it returns without
  // touching Handled, which leaves the drawing to the view info; setting Handled to true replaces
  // that drawing. The flags let one calculated view info be painted in several combinations.
  struct THooks : TObject {
    bool Background = false, Button = false, ButtonBackground = false;
    std::vector<int> States;
    void DrawBackground(TuxCustomEditViewInfo*, TuxCanvas* C, bool& Handled) {
      if (!Background) return;
      C->FillRect(TRect{0, 0, 200, 100}, clLime);
      Handled = true;
    }
    // Fills the bounds found in the view info itself, whereas the background hook below is handed
    // its rectangle.
    void DrawButton(TuxCustomEditViewInfo* VI, TuxCanvas* C, int Index, bool& Handled) {
      if (!Button) return;
      C->FillRect(VI->ButtonsInfo[Index]->Bounds, clRed);
      Handled = true;
    }
    void DrawButtonBackground(TuxCustomEditViewInfo*, TuxCanvas* C, int, const TRect& R, bool& Handled) {
      if (!ButtonBackground) return;
      C->FillRect(R, clBlue);
      Handled = true;
    }
    // Stores the state as it comes in, before changing it, so States shows what the view info
    // calculated. Only the button at index 1 is then forced to state 0.
    void State(TuxCustomEditViewInfo*, int Index, int& S) {
      States.push_back(S);
      if (Index == 1) S = 0;
    }
  } H;
  TBlockEdit* E = NewEdit(10, 10, 120, 24);
  E->SetAutoSize(false);
  E->SetBounds(10, 10, 120, 24);
  E->Properties()->Buttons()->Add()->SetKind(bkGlyph);
  E->Properties()->Buttons()->Add()->SetKind(bkGlyph);
  // The view info is a local one filled by this view data, so the hooks do not affect the editor's
  // own painting.
  std::unique_ptr<TuxCustomEditViewData> D(E->CreateViewData());
  TuxCustomEditViewInfo VI;
  VI.OnDrawBackground = TuxEditDrawBackgroundEvent(&H, &THooks::DrawBackground);
  VI.OnDrawButton = TuxEditDrawButtonEvent(&H, &THooks::DrawButton);
  VI.OnDrawButtonBackground = TuxEditDrawButtonBackgroundEvent(&H, &THooks::DrawButtonBackground);
  // The state hook must be bound before Calculate, because that is the call that runs it. The
  // three paint hooks come into play only with Paint.
  VI.OnCalculateButtonState = TuxEditButtonStateEvent(&H, &THooks::State);
  D->Calculate(E->Canvas(), TRect{0, 0, 120, 24}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  // Both buttons were calculated as state 1. The two checks after this show that the hook's change
  // to the second one was kept and the first one was left alone.
  EXPECT_EQ(H.States, (std::vector<int>{1, 1}));
  EXPECT_EQ(VI.ButtonsInfo[0]->State, 1);
  EXPECT_EQ(VI.ButtonsInfo[1]->State, 0);
  TBitmap Bmp;
  Bmp.SetSize(120, 24);
  TuxCanvas C(Bmp.Canvas());
  // Reduces the pixel to a plain RGB value, so it can be compared with the colour constants and
  // with FillColor converted the same way.
  auto Pixel = [&](int X, int Y) { return TColor(ColorToRGB(Bmp.Canvas()->Pixels(X, Y))); };
  const TRect B0 = VI.ButtonsInfo[0]->Bounds;
  // The middle of the first button, away from its edges, where the hook's fill decides the colour.
  const int BX = (B0.left + B0.right) / 2, BY = (B0.top + B0.bottom) / 2;
  // Inside is the colour expected in the content and OnButton the one on the first button. The
  // last row leaves the background to the view info, so the content must have its FillColor while
  // the button is still red.
  struct Case {
    bool Background, Button, ButtonBackground;
    TColor Inside, OnButton;
  } Cases[] = {{true, true, false, clLime, clRed},
               {true, false, true, clLime, clBlue},
               {false, true, false, TColor(ColorToRGB(VI.FillColor)), clRed}};
  for (const Case& K : Cases) {
    H.Background = K.Background;
    H.Button = K.Button;
    H.ButtonBackground = K.ButtonBackground;
    // Each case starts from black. Without this the colours of the case before could still be in
    // the bitmap and make a missing fill look right.
    Bmp.Canvas()->Brush()->SetColor(clBlack);
    Bmp.Canvas()->FillRect(TRect{0, 0, 120, 24});
    VI.Paint(&C);
    // The point (10, 12) is halfway down the 24 pixel height and near the left edge, clear of the
    // buttons at the right.
    EXPECT_EQ(Pixel(10, 12), K.Inside) << K.Background << K.Button;
    EXPECT_EQ(Pixel(BX, BY), K.OnButton) << K.Background << K.Button;
  }
}

// ---- window descriptions ----

class TEditForm : public TForm {
  PV_CLASS(TEditForm, TForm)
 public:
  explicit TEditForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<std::string> Log;
  // The handlers only append a line to Log, so a test can check both that an event reached the
  // form and in which order. Validate leaves its error flag as it came.
  void Edit1PropertiesChange(TObject*) { Log.push_back("change"); }
  void Edit1PropertiesValidate(TObject*, Variant&, TCaption&, bool&) { Log.push_back("validate"); }
  void Edit1PropertiesButtonClick(TObject*, int Index) { Log.push_back("button " + std::to_string(Index)); }
  void Edit1Editing(TObject*, bool&) { Log.push_back("editing"); }
  void StyleController1StyleChanged(TObject*) { Log.push_back("style"); }
};

// Guarded like RegisterBlockEdit. The names given here are the ones the description uses after its
// event entries; the reader needs them to bind a method, and the writer to put the same name back.
void RegisterEditForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TEditForm::StaticClass());
  RegisterHandlers<TEditForm>([](THandlerBuilder<TEditForm>& h) {
    h.Handler("Edit1PropertiesChange", &TEditForm::Edit1PropertiesChange);
    h.Handler("Edit1PropertiesValidate", &TEditForm::Edit1PropertiesValidate);
    h.Handler("Edit1PropertiesButtonClick", &TEditForm::Edit1PropertiesButtonClick);
    h.Handler("Edit1Editing", &TEditForm::Edit1Editing);
    h.Handler("StyleController1StyleChanged", &TEditForm::StyleController1StyleChanged);
  });
}

// Used both as the input and as the exact expected output of the round trip, so each entry must
// stand in the order and form in which the writer emits it. AssignedValues is a sum of bits, one
// for each style value set: BorderStyle is 2 and ButtonStyle 1024 where they stand alone, and
// Edit1's 7170 is 2 + 1024 + 2048 + 4096 for its four values. Edit1 has no Height because that is
// measured; Edit2 has automatic size off and lists both dimensions.
const char* const kEditFormText = R"(object EditForm1: TEditForm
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
  object StyleController1: TuxEditStyleController
    Style.AssignedValues = 2
    Style.BorderStyle = ebsUltraFlat
    StyleHot.AssignedValues = 4
    StyleHot.Color = clRed
    OnStyleChanged = StyleController1StyleChanged
  end
  object Repository1: TuxEditRepository
    object Repository1Item1: TuxEditRepositoryItem
      Properties.ReadOnly = True
    end
  end
  object Edit1: TBlockEdit
    Left = 8
    Top = 8
    TabOrder = 0
    Properties.Alignment.Horz = taRightJustify
    Properties.Alignment.Vert = taVCenter
    Properties.AutoSelect = False
    Properties.Buttons = <
      item
)" "        Caption = '\xB4\xF2\xBF\xAA(&O)'\n" R"(        Default = True
        Kind = bkText
        Stretchable = False
        Width = 40
      end
      item
        Enabled = False
        Kind = bkEllipsis
        LeftAlignment = True
        Visible = False
      end>
    Properties.ClearKey = 16430
    Properties.ClickKey = 0
    Properties.ImmediatePost = True
    Properties.ReadOnly = False
    Properties.UseMouseWheel = False
    Properties.ValidateOnEnter = True
    Properties.OnButtonClick = Edit1PropertiesButtonClick
    Properties.OnChange = Edit1PropertiesChange
    Properties.OnValidate = Edit1PropertiesValidate
    Style.AssignedValues = 7170
    Style.BorderStyle = ebsFlat
    Style.ButtonStyle = btsUltraFlat
    Style.ButtonTransparency = ebtHideInactive
    Style.PopupBorderStyle = epbsFrame3D
    StyleFocused.AssignedValues = 4
    StyleFocused.Color = clYellow
    StyleHot.AssignedValues = 1024
    StyleHot.ButtonStyle = btsFlat
    OnEditing = Edit1Editing
    Width = 160
  end
  object Edit2: TuxCustomEdit
    Left = 8
    Top = 48
    TabOrder = 1
    AutoSize = False
    RepositoryItem = Repository1Item1
    Style.StyleController = StyleController1
    Transparent = True
    Height = 30
    Width = 90
  end
end
)";

TEST_F(EditControlTest, DescriptionRoundTripOfEveryPublishedProperty) {
  RegisterEditForm();
  // Read without an owner, so the test deletes the form itself. The cast gives null if the root
  // has another class, and the assertion then stops the test before the pointer is used.
  auto* F = dynamic_cast<TEditForm*>(ReadComponentFromText(kEditFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TBlockEdit*>(F->FindComponent("Edit1"));
  auto* E2 = dynamic_cast<TuxCustomEdit*>(F->FindComponent("Edit2"));
  auto* Item = dynamic_cast<TuxEditRepositoryItem*>(F->FindComponent("Repository1Item1"));
  ASSERT_TRUE(E && E2 && Item);
  TuxCustomEditProperties* P = E->Properties();
  EXPECT_EQ(P->GetAlignment()->Horz(), taRightJustify);
  EXPECT_EQ(P->GetAlignment()->Vert(), taVCenter);
  EXPECT_FALSE(P->AutoSelect());
  ASSERT_EQ(P->Buttons()->Count(), 2);
  TuxEditButton* B0 = P->Buttons()->GetItem(0);
  // The ampersand marks the accelerator and is not part of the visible caption: (&O) in the text
  // becomes (O).
  EXPECT_EQ(B0->VisibleCaption(), AnsiString("\xB4\xF2\xBF\xAA(O)"));
  EXPECT_TRUE(B0->Default());
  EXPECT_EQ(B0->Kind(), bkText);
  EXPECT_FALSE(B0->Stretchable());
  EXPECT_EQ(B0->Width(), 40);
  TuxEditButton* B1 = P->Buttons()->GetItem(1);
  EXPECT_FALSE(B1->Enabled());
  EXPECT_TRUE(B1->LeftAlignment());
  EXPECT_FALSE(B1->Visible());
  // The number is a shortcut code: 16384 for Ctrl plus 46 for the Delete key.
  EXPECT_EQ(P->ClearKey(), 16430);
  EXPECT_EQ(P->ClickKey(), 0);
  EXPECT_TRUE(P->ImmediatePost());
  // ReadOnly is False here, yet it counts as stored because it was assigned explicitly. Without
  // that distinction the writer would drop the entry and the texts would differ at the end.
  EXPECT_TRUE(P->IsReadOnlyStored());
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_FALSE(P->UseMouseWheel());
  EXPECT_TRUE(P->ValidateOnEnter());
  EXPECT_EQ(E->GetStyle()->GetBorderStyle(), ebsFlat);
  EXPECT_EQ(E->GetStyle()->GetButtonStyle(), btsUltraFlat);
  EXPECT_EQ(E->GetStyle()->GetButtonTransparency(), ebtHideInactive);
  EXPECT_EQ(E->GetStyle()->GetPopupBorderStyle(), epbsFrame3D);
  EXPECT_EQ(E->GetStyleFocused()->GetColor(), clYellow);
  EXPECT_EQ(E->GetStyleHot()->GetButtonStyle(), btsFlat);
  EXPECT_TRUE(E->AutoSize());
  EXPECT_EQ(E->Width(), 160);
  EXPECT_EQ(E->Height(), 2 * kBorder + 15);  // measured, not read
  // The handlers are bound and the change handler of the properties is back.
  F->Log.clear();  // the controller reports its loading
  // The events are called directly, which shows that the names in the text were resolved to the
  // form's methods. The order of the calls is the order expected in Log.
  P->OnChange(E);
  bool Error = false;
  Variant V;
  TCaption T;
  P->OnValidate(E, V, T, Error);
  P->OnButtonClick(E, 0);
  bool CanEdit = true;
  E->OnEditing(E, CanEdit);
  EXPECT_EQ(F->Log, (std::vector<std::string>{"change", "validate", "button 0", "editing"}));
  EXPECT_TRUE(bool(P->OnPropertiesChanged));
  // The second editor takes the repository item's properties.
  EXPECT_EQ(E2->RepositoryItem(), Item);
  // The editor's own properties say nothing about ReadOnly; the value arrives through the active
  // properties, which are the repository item's while one is assigned.
  EXPECT_TRUE(E2->GetActiveProperties()->GetReadOnly());
  EXPECT_FALSE(E2->AutoSize());
  EXPECT_TRUE(E2->Transparent());
  // Here the height is read from the text, because automatic size is off.
  EXPECT_EQ(E2->Height(), 30);
  EXPECT_EQ(E2->Width(), 90);
  auto* SC = dynamic_cast<TuxEditStyleController*>(F->FindComponent("StyleController1"));
  ASSERT_NE(SC, nullptr);
  EXPECT_EQ(E2->GetStyle()->GetStyleController(), SC);
  EXPECT_EQ(E2->GetStyle()->GetBorderStyle(), ebsUltraFlat);  // from the controller
  EXPECT_EQ(SC->GetStyleHot()->GetColor(), clRed);
  F->Log.clear();
  // One change of the controller's style must give exactly one notification.
  SC->GetStyle()->SetColor(clWhite);
  EXPECT_EQ(F->Log, std::vector<std::string>{"style"});
  // The colour set above would otherwise be written as an extra entry and raise AssignedValues
  // from 2 to 6. Going back to the defaults clears it, and the border style is then set again, so
  // the controller matches the text before the comparison.
  SC->GetStyle()->RestoreDefaults();
  SC->GetStyle()->SetBorderStyle(ebsUltraFlat);
  EXPECT_EQ(WriteComponentToText(F), AnsiString(kEditFormText));
  delete F;
}

// Width and Height are written only where the automatic size does not give them.
TEST_F(EditControlTest, SizeEntriesFollowTheAutomaticSize) {
  // Automatic size always gives the height, so Height is written only when it is off. The width is
  // measured only in view style 2, so Width is missing in that one case and written in the others.
  struct Case {
    bool AutoSize;
    int ViewStyle;
    bool Width, Height;
  } Cases[] = {{true, 0, true, false}, {true, 2, false, false}, {false, 2, true, true}, {false, 0, true, true}};
  for (const Case& K : Cases) {
    auto* F = new TEditForm(nullptr);
    // The form and the editor are built in code here, so they get the names that a description
    // would give them.
    F->SetName("EditForm1");
    auto* E = NewObject<TBlockEdit>(F);
    E->SetName("Edit1");
    E->SetAutoSize(K.AutoSize);
    E->Properties()->SetButtonsViewStyle(K.ViewStyle);
    E->SetParent(F);
    const AnsiString Text = WriteComponentToText(F);
    // The newline and the four spaces are part of the search, so only entries of the nested editor
    // match. The form's own Width stands after two spaces and would otherwise be found in every
    // case.
    auto At = [&](const char* Entry) { return Text.find(AnsiString("\n    ") + Entry) != AnsiString::npos; };
    EXPECT_EQ(At("Width = "), K.Width) << Text;
    EXPECT_EQ(At("Height = "), K.Height) << Text;
    delete F;
  }
}

TEST_F(EditControlTest, UnknownPropertyOfTheProperties) {
  // The form class has to be known to the reader; otherwise the reading would fail on the class
  // name and never get to the property.
  RegisterEditForm();
  const char* Text = R"(object EditForm1: TEditForm
  object Edit1: TBlockEdit
    Properties.NoSuchValue = 1
  end
end
)";
  try {
    ReadComponentFromText(Text, nullptr);
    // Reached only if the reader accepts the text. Other exception types are not caught, so they
    // fail the test as well.
    FAIL() << "read";
  } catch (const EReadError& E) {
    // The message must give the whole path, with the Properties prefix, and not just the last
    // name.
    EXPECT_NE(AnsiString(E.Message).find("Properties.NoSuchValue"), AnsiString::npos) << E.Message;
  }
}

// ---- accelerators, double click, inner edit ----

TEST_F(EditControlTest, AcceleratorOfATextButtonClicksIt) {
  TBlockEdit* E = NewEdit(10, 10, 200, 24);
  E->SetAutoSize(false);
  TuxCustomEditProperties* P = E->Properties();
  TuxEditButton* Text = P->Buttons()->Add();
  Text->SetKind(bkText);
  Text->SetCaption("&Go");
  TuxEditButton* Off = P->Buttons()->Add();
  Off->SetKind(bkText);
  Off->SetCaption("&Xy");
  Off->SetEnabled(false);
  TuxEditButton* Glyph = P->Buttons()->Add();
  Glyph->SetKind(bkEllipsis);
  Glyph->SetCaption("&Z");  // only text buttons carry a caption
  // The button list has changed, so the view info is calculated again before the keys are tried.
  E->CalculateAtCursor();
  // Result is 1 when a button took the key and 0 when the key stays free for other controls. Both
  // letter cases of G reach button 0, a disabled text button does not take its X, and no button
  // has a Q.
  struct Case {
    char Key;
    LRESULT Result;
    std::vector<int> Clicks;
  } Cases[] = {{'g', 1, {0}}, {'G', 1, {0}}, {'x', 0, {}}, {'z', 0, {}}, {'q', 0, {}}};
  for (const Case& K : Cases) {
    // Clicks grows over the whole life of the editor, so it is emptied to hold only the current
    // key's clicks.
    E->Clicks.clear();
    EXPECT_EQ(E->Perform(CM_DIALOGCHAR, WPARAM(K.Key), 0), K.Result) << K.Key;
    EXPECT_EQ(E->Clicks, K.Clicks) << K.Key;
  }
}

TEST_F(EditControlTest, ClickAfterMouseActivationIsADoubleClickUntilTheTimerEnds) {
  // In-place, as a grid would host it: the first click goes to the grid and activates the editor,
  // which makes the next click the second of a pair.
  auto* E = NewObject<TBlockEdit>(Form, true);
  E->SetBounds(10, 10, 120, 24);
  E->SetParent(Form);
  E->Properties()->Buttons()->Add();
  EXPECT_FALSE(E->DoubleClickTimer()->Enabled());
  // The waiting time equals the system's double click time, so the two clicks count as a pair
  // under the user's own setting.
  EXPECT_EQ(E->DoubleClickTimer()->Interval(), GetDoubleClickTime());
  TuxCustomEditData* Data = nullptr;
  // Stands for the first click. The editor itself has received no mouse message yet, only this
  // activation, which starts the timer.
  E->ActivateByMouse(TShiftState(), 20, 20, Data);
  EXPECT_TRUE(E->DoubleClickTimer()->Enabled());
  // The first click the window receives comes while the timer runs and is therefore reported as a
  // double click. SendMessage returns after the handling, so no pumping is needed.
  SendMessage(E->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessage(E->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(E->DoubleClicks, 1);
  EXPECT_FALSE(E->DoubleClickTimer()->Enabled());
  // The timer was stopped by the double click, so the same pair of messages is now an ordinary
  // click and the count stays at 1.
  SendMessage(E->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessage(E->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(E->DoubleClicks, 1);
  // Over a button the second click is the button's, not a double click.
  E->ActivateByMouse(TShiftState(), 20, 20, Data);
  // Two pixels inside the button's left edge, so the click lands on the button while the timer is
  // running again.
  int X = E->GetViewInfo()->ButtonsInfo[0]->Bounds.left + 2;
  SendMessage(E->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 5));
  SendMessage(E->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, 5));
  EXPECT_EQ(E->DoubleClicks, 1);
  EXPECT_EQ(E->Clicks, std::vector<int>{0});
  // The timer's own event stops it.
  E->ActivateByMouse(TShiftState(), 20, 20, Data);
  // Calls the timer's handler directly, which avoids waiting for the interval to pass.
  E->DoubleClickTimer()->OnTimer()(E->DoubleClickTimer());
  EXPECT_FALSE(E->DoubleClickTimer()->Enabled());
  delete E;
}

TEST_F(EditControlTest, DoubleClickOverAButtonPressesAndClicksIt) {
  TBlockEdit* E = NewEdit(10, 10, 120, 24);
  E->Properties()->Buttons()->Add();
  E->CalculateAtCursor();
  int Clicks = 0;
  struct TCount : TObject {
    int* N;
    void Hit(TObject*) { ++*N; }
  } C;
  // The counter writes through this pointer, so it must be set before the event can fire.
  C.N = &Clicks;
  E->OnClick = TNotifyEvent(&C, &TCount::Hit);
  const TRect& B = E->GetViewInfo()->ButtonsInfo[0]->Bounds;
  // DblClick takes no position, so the real cursor has to be over the button first. The bounds are
  // in client coordinates and must be converted to the screen.
  TPoint P = E->ClientToScreen({B.left + 2, 5});
  SetCursorPos(P.x, P.y);
  E->DblClick();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(E->DoubleClicks, 1);
  EXPECT_EQ(E->GetViewInfo()->PressedButton, 0);  // pressed by the mouse-down
  // Takes the cursor off the button again, back to where SetUp puts it.
  SetCursorPos(0, 0);
}

// An inner edit hosted by the test kind: a platform edit.
class TInnerEditHost : public TBlockEdit, public IuxCustomInnerEdit {
  PV_CLASS(TInnerEditHost, TBlockEdit)
 public:
  TInnerEditHost(TComponent* AOwner, bool AIsInplace) : TBlockEdit(AOwner, AIsInplace) {}
  // The inner edit is created once the base has finished its own construction. The host is both
  // its owner and its parent, and passes itself to SetInnerEdit because it implements the inner
  // edit interface; GetControl then leads to the real edit.
  void AfterConstruction() override {
    TBlockEdit::AfterConstruction();
    Inner = new TEdit(this);
    Inner->SetParent(this);
    SetInnerEdit(this);
  }
  // Records the message and hands it to the base, which goes on to the edit's saved window
  // procedure. Without the second step the typed character would never get into the text.
  void InnerEditWindowProc(TMessage& Message) override {
    Seen.push_back(Message.Msg);
    TBlockEdit::InnerEditWindowProc(Message);
  }
  TWinControl* GetControl() override { return Inner; }
  TuxContainer* GetControlContainer() override { return this; }
  LRESULT CallDefWndProc(UINT, WPARAM, LPARAM) override { return 0; }
  Variant GetEditValue() override { return Variant(Inner->Text()); }
  TNotifyEvent GetOnChange() override { return TNotifyEvent(); }
  bool GetReadOnly() override { return false; }
  void LockBounds(bool) override {}
  void FocusWithoutAutoSelect() override { Inner->SetFocus(); }
  void SetEditValue(const Variant& V) override { Inner->SetText(VarToStr(V)); }
  // Both the control and the interface declare this method. One override serves both, and leaving
  // it out would keep the interface's version abstract.
  void SetParent(TWinControl* V) override { TBlockEdit::SetParent(V); }
  void SetOnChange(TNotifyEvent) override {}
  void SetReadOnly(bool) override {}
  bool ShouldSendActivationKey(char) override { return false; }
  // The character is sent from within the activation, because that is the time during which the
  // inner edit's window procedure runs through the editor.
  void Activate(TuxCustomEditData*& Data) override {
    TBlockEdit::Activate(Data);
    SendMessage(Inner->Handle(), WM_CHAR, 'k', 0);  // reaches the inner edit through the editor
  }
  TEdit* Inner = nullptr;
  std::vector<UINT> Seen;
};

TEST_F(EditControlTest, ActivationByKeyRunsTheInnerEditThroughTheEditor) {
  auto* E = NewObject<TInnerEditHost>(Form, true);
  E->SetBounds(10, 10, 120, 24);
  E->SetParent(Form);
  HWND W = E->Inner->Handle();
  // Taken before the activation, to compare with afterwards: the hook must put back exactly this
  // procedure.
  LONG_PTR Before = GetWindowLongPtr(W, GWLP_WNDPROC);
  TuxCustomEditData* Data = nullptr;
  E->ActivateByKey('k', Data);
  EXPECT_NE(std::find(E->Seen.begin(), E->Seen.end(), UINT(WM_CHAR)), E->Seen.end());
  EXPECT_EQ(E->Inner->Text(), "k");  // the saved procedure still did its work
  EXPECT_FALSE(E->IsInnerEditHooked());
  EXPECT_EQ(GetWindowLongPtr(W, GWLP_WNDPROC), Before);
  // The number of recorded messages is noted first. A character sent after the activation must
  // leave it unchanged, since it goes straight to the edit.
  size_t N = E->Seen.size();
  SendMessage(W, WM_CHAR, 'x', 0);
  EXPECT_EQ(E->Seen.size(), N);  // no longer through the editor
  delete E;
}

TEST_F(EditControlTest, MouseWheelOfAnInPlaceEditorOnlyWhenItsPropertiesAllowIt) {
  struct TWheel : TObject {
    int Count = 0;
    void Wheel(TObject*, TShiftState, int, TPoint, bool& Handled) {
      ++Count;
      Handled = true;
    }
  };
  // Seen is how often the wheel event fires. A stand-alone editor gets it even with UseMouseWheel
  // off; an in-place one needs the property or a held Ctrl key.
  struct Case {
    bool Inplace, UseMouseWheel;
    WPARAM Keys;
    int Seen;
  } Cases[] = {{false, false, 0, 1}, {true, true, 0, 1}, {true, false, 0, 0}, {true, false, MK_CONTROL, 1}};
  for (const Case& K : Cases) {
    auto* E = NewObject<TBlockEdit>(Form, K.Inplace);
    E->SetBounds(10, 10, 120, 24);
    E->SetParent(Form);
    E->Properties()->SetUseMouseWheel(K.UseMouseWheel);
    TWheel W;
    E->OnMouseWheel = TMouseWheelEvent(&W, &TWheel::Wheel);
    // The high word carries the wheel movement, here one notch of 120 backwards, and the low word
    // the keys held down.
    E->Perform(WM_MOUSEWHEEL, MAKEWPARAM(K.Keys, WORD(-120)), 0);
    EXPECT_EQ(W.Count, K.Seen) << K.Inplace << K.UseMouseWheel << K.Keys;
    delete E;
  }
}

TEST_F(EditControlTest, InPlaceEditorAsksTheDialogManagerForEveryKey) {
  // A stand-alone editor asks for none of the three. An in-place one asks for all of them, but
  // with Ctrl held it gives up Tab, so Ctrl+Tab is left to the window around it.
  struct Case {
    bool Inplace, Ctrl;
    LRESULT Code;
  } Cases[] = {{false, false, 0},
               {true, false, uxDLGC_WANTALLKEYS | uxDLGC_WANTARROWS | uxDLGC_WANTTAB},
               {true, true, uxDLGC_WANTALLKEYS | uxDLGC_WANTARROWS}};
  for (const Case& K : Cases) {
    auto* E = NewObject<TBlockEdit>(Form, K.Inplace);
    E->SetBounds(10, 10, 120, 24);
    E->SetParent(Form);
    // The key is pumped through first, so it counts as held when the editor handles the query.
    if (K.Ctrl) hb->KeyDown(VK_CONTROL), Pump();
    LRESULT Code = SendMessage(E->Handle(), WM_GETDLGCODE, 0, 0);
    // Released before the checks, so the held key does not carry over into anything that follows.
    if (K.Ctrl) hb->KeyUp(VK_CONTROL), Pump();
    // The reply may carry other flags, so only the three in question are compared.
    EXPECT_EQ(Code & (uxDLGC_WANTALLKEYS | uxDLGC_WANTARROWS | uxDLGC_WANTTAB), K.Code) << K.Inplace << K.Ctrl;
    EXPECT_TRUE(E->ControlStyle().Contains(csReplicatable));
    delete E;
  }
}

// The editing value, the clear-or-click keys, child windows and the message helpers.
TEST_F(EditControlTest, SmallQueriesOfTheEditor) {
  // The value taken from the text is the constant "text", which differs from the stored "value".
  // That way each check below shows which of the two sources was used. The key overrides record
  // what arrives before the base can change it through the reference.
  struct TTextValue : TBlockEdit {
    using TBlockEdit::TBlockEdit;
    void GetEditingValueFromText(Variant& V) override { V = Variant(AnsiString("text")); }
    void KeyDown(Word& Key, TShiftState Shift) override {
      Keys.push_back(Key);
      TBlockEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char& Key) override {
      Chars.push_back(Key);
      TBlockEdit::KeyPress(Key);
    }
    std::vector<Word> Keys;
    std::vector<char> Chars;
  };
  auto* E = NewObject<TTextValue>(Form);
  E->SetBounds(10, 10, 120, 24);
  E->SetParent(Form);
  E->SetEditValue(Variant(AnsiString("value")));
  EXPECT_TRUE(E->ShouldStoreEditValue());
  Variant V;
  E->GetEditingValue(V);
  EXPECT_EQ(VarToStr(V), "value");  // not focused
  E->SetFocus();
  Pump();
  E->SetModified(true);
  // The text is used only when the editor has the focus and is modified. Without the focus, or
  // with Modified false as tried next, the stored value is returned.
  E->GetEditingValue(V);
  EXPECT_EQ(VarToStr(V), "text");
  E->SetModified(false);
  E->GetEditingValue(V);
  EXPECT_EQ(VarToStr(V), "value");
  E->SetEditValue(Null());
  // A null value is the case in which nothing needs to be stored.
  EXPECT_FALSE(E->ShouldStoreEditValue());
  // Clear or click keys.
  E->Properties()->SetClearKey(ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  EXPECT_TRUE(E->IsClearOrClickKey(VK_DELETE, TShiftState() << ssCtrl));
  EXPECT_FALSE(E->IsClearOrClickKey(VK_RETURN, TShiftState() << ssCtrl));  // no default button
  // Ctrl+Enter clicks the default button, so it starts to count once such a button exists and the
  // view info has been calculated with it.
  E->Properties()->Buttons()->Add()->SetDefault(true);
  E->CalculateAtCursor();
  EXPECT_TRUE(E->IsClearOrClickKey(VK_RETURN, TShiftState() << ssCtrl));
  // Child windows.
  auto* Child = new TEdit(E);
  Child->SetParent(E);
  // The editor's own window counts as well as the child's; the parent's does not.
  EXPECT_TRUE(E->HasChildWindow(E->Handle()));
  EXPECT_TRUE(E->HasChildWindow(Child->Handle()));
  EXPECT_FALSE(E->HasChildWindow(Form->Handle()));
  // Messages to the editor's window.
  uxSendKeyDown(E, VK_F2);
  uxSendChar(E, 'q');
  EXPECT_EQ(E->Keys, std::vector<Word>{VK_F2});
  EXPECT_EQ(E->Chars, std::vector<char>{'q'});
  // No hint in the base view info.
  AnsiString Hint = "old";
  EXPECT_FALSE(E->GetViewInfo()->NeedShowHint(E->Canvas(), TPoint{5, 5}, Hint));
  EXPECT_EQ(Hint, "");
  // Regions.
  TuxRegion A, B(TRect{0, 0, 4, 4});
  EXPECT_TRUE(uxIsRegionEmpty(&A));
  // The union goes into the first region. The second one is only read and keeps its 4 x 4 area.
  uxUniteRegions(&A, &B);
  EXPECT_FALSE(uxIsRegionEmpty(&A));
  EXPECT_FALSE(uxIsRegionEmpty(&B));
}

TEST_F(EditControlTest, GridAroundAnInPlaceEditorIsNoTabStop) {
  for (bool Inplace : {false, true}) {
    auto* Grid = new TPanel(Form);
    // Set explicitly, so the panel would be in the tab order if the in-place editor did not take
    // it out.
    Grid->SetTabStop(true);
    Grid->SetParent(Form);
    auto* E = NewObject<TBlockEdit>(Grid, Inplace);
    E->SetParent(Grid);
    std::vector<TWinControl*> Order;
    Form->GetTabOrderList(Order);
    // Only the host of the in-place editor drops out of the list. The editor itself is listed in
    // both rounds, so Tab can still reach it.
    EXPECT_EQ(std::find(Order.begin(), Order.end(), Grid) != Order.end(), !Inplace) << Inplace;
    EXPECT_NE(std::find(Order.begin(), Order.end(), E), Order.end());
    delete Grid;
  }
}

TEST_F(EditControlTest, InPlaceEditorSwallowsTheContextMenu) {
  struct TPopup : TObject {
    int Count = 0;
    void Popup(TObject*, TPoint, bool& Handled) {
      ++Count;
      // Marks the menu request as handled, so no default menu opens when the stand-alone editor
      // passes it on.
      Handled = true;
    }
  };
  for (bool Inplace : {false, true}) {
    auto* E = NewObject<TBlockEdit>(Form, Inplace);
    E->SetBounds(10, 10, 120, 24);
    E->SetParent(Form);
    TPopup P;
    E->OnContextPopup = TContextPopupEvent(&P, &TPopup::Popup);
    TPoint At = E->ClientToScreen({5, 5});
    // The message carries screen coordinates, which is why the point was converted first.
    SendMessage(E->Handle(), WM_CONTEXTMENU, WPARAM(E->Handle()), MAKELPARAM(At.x, At.y));
    EXPECT_EQ(P.Count, Inplace ? 0 : 1) << Inplace;
    delete E;
  }
}

// The start-up puts the mouse-wheel cursor into its screen slot.
TEST_F(EditControlTest, StartUpInstallsTheMouseWheelCursor) {
  // The cursor resources must be registered before the start-up looks for them. The library is
  // then shut down and started again, so the start-up code runs with the cursors present.
  RegisterSourceCursors();
  FinalizeEditors();
  InitEditors();
  HCURSOR Wheel = Screen->Cursors(crUxEditMouseWheel);
  // An empty slot gives the default cursor, so a difference from it shows that something was
  // installed. The next check shows that it is the right one.
  EXPECT_NE(Wheel, Screen->Cursors(crDefault));
  EXPECT_EQ(Wheel, LoadCursorA(nullptr, "UXEDIT_MOUSEWHEEL"));
}

// A platform edit that serves as an editor's inner edit.
class TTestInnerEdit : public TEdit, public IuxCustomInnerEdit {
  PV_CLASS(TTestInnerEdit, TEdit)
 public:
  explicit TTestInnerEdit(TComponent* AOwner) : TEdit(AOwner) {}
  TWinControl* GetControl() override { return this; }
  // The container is found through the owner, so this edit has to be created with the editor as
  // its owner; for any other owner the cast gives null.
  TuxContainer* GetControlContainer() override { return dynamic_cast<TuxContainer*>(Owner()); }
  LRESULT CallDefWndProc(UINT, WPARAM, LPARAM) override { return 0; }
  Variant GetEditValue() override { return Variant(Text()); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  bool GetReadOnly() override { return ReadOnly(); }
  void LockBounds(bool) override {}
  void FocusWithoutAutoSelect() override { SetFocus(); }
  void SetEditValue(const Variant& V) override { SetText(VarToStr(V)); }
  void SetParent(TWinControl* V) override { TEdit::SetParent(V); }
  // Keeps the handler in the edit's own change event. This is how a call of SetText on the inner
  // edit gets back to the editor.
  void SetOnChange(TNotifyEvent V) override { OnChange = V; }
  void SetReadOnly(bool V) override { TEdit::SetReadOnly(V); }
};

class TInnerCountingBinding : public TuxEditDataBinding {
  PV_CLASS(TInnerCountingBinding, TuxEditDataBinding)
 public:
  explicit TInnerCountingBinding(TuxCustomEdit* AEdit) : TuxEditDataBinding(AEdit) {}
  // Counts without calling the base, so the test sees the notification alone and no effect on the
  // value.
  void InnerValueChanged() override { ++Changes; }
  int Changes = 0;
};

class TInnerKindEdit : public TBlockEdit {
  PV_CLASS(TInnerKindEdit, TBlockEdit)
 public:
  TInnerKindEdit(TComponent* AOwner, bool AIsInplace = false) : TBlockEdit(AOwner, AIsInplace) {}
  // Naming a class here makes the editor create its inner edit itself, in contrast to
  // TInnerEditHost, which creates one by hand.
  TClass GetInnerEditClass() override { return TTestInnerEdit::StaticClass(); }
  TuxEditDataBindingClass GetDataBindingClass() override {
    return [](TuxCustomEdit* E) -> TuxEditDataBinding* { return NewObject<TInnerCountingBinding>(E); };
  }
};

TEST_F(EditControlTest, InnerEditOfTheKindIsCreatedAndReportsItsChanges) {
  auto* E = NewObject<TInnerKindEdit>(Form);
  E->SetAutoSize(false);
  E->SetBounds(10, 10, 120, 24);
  E->SetParent(Form);
  auto* Inner = dynamic_cast<TTestInnerEdit*>(E->InnerControl());
  ASSERT_NE(Inner, nullptr);
  // The cast is needed because the interface part of the object can have another address than the
  // edit part.
  EXPECT_EQ(E->InnerEdit(), static_cast<IuxCustomInnerEdit*>(Inner));
  EXPECT_EQ(Inner->Parent(), E);
  EXPECT_FALSE(Inner->ParentShowHint());
  EXPECT_FALSE(E->IsInnerEditMissing());
  // Read-only properties reach the inner edit.
  E->Properties()->SetReadOnly(true);
  EXPECT_TRUE(Inner->ReadOnly());
  E->Properties()->SetReadOnly(false);
  EXPECT_FALSE(Inner->ReadOnly());
  int Changes = 0;
  struct TCount : TObject {
    int* N;
    void Hit(TObject*) { ++*N; }
  } C;
  C.N = &Changes;
  E->Properties()->OnChange = TNotifyEvent(&C, &TCount::Hit);
  auto* B = static_cast<TInnerCountingBinding*>(E->DataBinding());
  // Unfocused: the binding hears of it; the editor is not modified.
  Inner->SetText("a");
  // Without the focus, a change of the inner text is not the user's doing: it goes to the binding
  // and leaves Modified false. The change event of the properties fires all the same.
  EXPECT_EQ(B->Changes, 1);
  EXPECT_FALSE(E->Modified());
  EXPECT_EQ(Changes, 1);
  // Focused: the user modified the editor.
  E->SetFocus();
  Pump();
  EXPECT_TRUE(Inner->Focused());  // the focus goes on to the inner edit
  Inner->SetText("ab");
  EXPECT_TRUE(E->Modified());
  // With the focus the change marks the editor as modified, and the binding is not told, so its
  // count stays at 1. The change event fires in both situations, which makes 2 in total.
  EXPECT_EQ(B->Changes, 1);
  EXPECT_EQ(Changes, 2);
}

// ---- stretched and gradient buttons ----

TEST_F(EditControlTest, StretchedButtonsShareTheRestByWidth) {
  // An odd width, so that sharing it leaves a pixel over and the test can see which button gets
  // it.
  TBlockEdit* E = NewEdit(10, 10, 201, 24);
  E->SetAutoSize(false);
  // With no border of either kind the buttons have the full range from 0 to 201.
  E->GetStyle()->SetBorderStyle(ebsNone);
  E->GetStyle()->SetTransparentBorder(false);
  TuxCustomEditProperties* P = E->Properties();
  P->SetButtonsViewStyle(1);
  struct Btn {
    int Width;
    bool Left, Stretchable;
  };
  // The expected positions for a width of 201. In the first case the fixed button keeps 20 and the
  // other grows from 30 to 181. In the second, 20 and 30 share in whole pixels as 80 and 120, and
  // the pixel left over makes the first 81. In the third, two equal buttons get 100 each and the
  // first again takes the extra one, 101.
  struct Case {
    std::vector<Btn> Buttons;
    std::vector<std::pair<int, int>> Bounds;  // left, right per button
    std::vector<std::pair<bool, bool>> Edges;
  } Cases[] = {
      // Only the stretchable button grows.
      {{{20, false, false}, {30, false, true}}, {{0, 20}, {20, 201}}, {{true, false}, {false, true}}},
      // None stretchable: all share by width; the first takes the remainder.
      {{{20, false, false}, {30, false, false}}, {{0, 81}, {81, 201}}, {{true, false}, {false, true}}},
      // A left group and a right group meet without edge flags where they meet.
      {{{50, true, true}, {50, false, true}}, {{0, 101}, {101, 201}}, {{true, false}, {false, true}}},
  };
  for (const Case& K : Cases) {
    // The properties are shared by all cases, so the old buttons are removed before the new ones
    // are added.
    P->Buttons()->Clear();
    for (const Btn& B : K.Buttons) {
      TuxEditButton* Item = P->Buttons()->Add();
      Item->SetWidth(B.Width);
      Item->SetLeftAlignment(B.Left);
      Item->SetStretchable(B.Stretchable);
    }
    E->CalculateAtCursor();
    TuxCustomEditViewInfo* VI = E->GetViewInfo();
    // Stops the test if the counts differ, because the loop below indexes both lists.
    ASSERT_EQ(VI->ButtonsInfo.size(), K.Bounds.size());
    for (size_t I = 0; I < K.Bounds.size(); ++I) {
      EXPECT_EQ(VI->ButtonsInfo[I]->Bounds.left, K.Bounds[I].first) << I;
      EXPECT_EQ(VI->ButtonsInfo[I]->Bounds.right, K.Bounds[I].second) << I;
      EXPECT_EQ(VI->ButtonsInfo[I]->LeftEdge, K.Edges[I].first) << I;
      EXPECT_EQ(VI->ButtonsInfo[I]->RightEdge, K.Edges[I].second) << I;
      // The stretched layout reports no button as left aligned, even the one that was set so in
      // the third case.
      EXPECT_FALSE(VI->ButtonsInfo[I]->LeftAligned);
    }
    // The stretched buttons use up the whole width, which leaves no room for the content.
    EXPECT_EQ(VI->ClientRect.right - VI->ClientRect.left, 0);
  }
  // Without the stretched layout the buttons keep their widths.
  P->SetButtonsViewStyle(0);
  E->CalculateAtCursor();
  // The buttons of the last case are still there, so the first one is back from 101 to its own
  // width of 50.
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->Bounds.right - E->GetViewInfo()->ButtonsInfo[0]->Bounds.left, 50);
}

TEST_F(EditControlTest, GradientButtonsOfTheOffice2003Style) {
  // The gradient colours are shared and counted by reference; this is paired with the release at
  // the end of the test.
  AcquireOffice11Colors();
  TBlockEdit* E = NewEdit(10, 10, 120, 24);
  E->SetAutoSize(false);
  E->SetBounds(10, 10, 120, 24);
  E->GetStyle()->SetButtonStyle(btsOffice11);
  TuxEditButton* B = E->Properties()->Buttons()->Add();
  B->SetKind(bkGlyph);  // no content drawn over the background
  B->SetWidth(20);
  E->CalculateAtCursor();
  E->GetViewInfo()->ButtonsInfo[0]->Gradient = true;  // the style's value changes only through Assign
  TuxCustomEditViewInfo* VI = E->GetViewInfo();
  TuxEditButtonViewInfo* BI = VI->ButtonsInfo[0];
  // Only an enabled button is expected to show the gradient, as the second half of the test shows,
  // so the state is checked before painting.
  ASSERT_EQ(BI->State, 1);
  TBitmap Bmp;
  Bmp.SetSize(120, 24);
  TuxCanvas C(Bmp.Canvas());
  VI->Paint(&C);
  // The gradient covers the button's width and the height of the border rectangle less one pixel
  // at the top and bottom. The same rectangle goes into GradientColorAt, since the colour of a row
  // depends on where the gradient begins and ends.
  RECT G{BI->Bounds.left, VI->BorderRect.top + 1, BI->Bounds.right, VI->BorderRect.bottom - 1};
  int X = BI->Bounds.left + 10;
  auto Pixel = [&](int Y) { return TColor(ColorToRGB(Bmp.Canvas()->Pixels(X, Y))); };
  EXPECT_EQ(Pixel(G.top), GradientColorAt(TRect{G.left, G.top, G.right, G.bottom}, G.top, Office11BarColor1,
                                            Office11BarColor2, false));
  // The bottom is exclusive, so the last painted row is one above it.
  EXPECT_EQ(Pixel(G.bottom - 1), GradientColorAt(TRect{G.left, G.top, G.right, G.bottom}, G.bottom - 1,
                                                 Office11BarColor1, Office11BarColor2, false));
  // Shows that the two ends really differ; with equal bar colours a flat fill would pass the two
  // checks above.
  EXPECT_NE(Pixel(G.top), Pixel(G.bottom - 1));
  // A disabled button is filled flat.
  BI->State = 0;
  VI->Paint(&C);
  EXPECT_EQ(Pixel(G.top), Pixel(G.bottom - 1));
  ReleaseOffice11ColorsRef();
}


// Tab and Shift+Tab from this library's editors follow the tab order of the
// editor's parent, mixed with the platform's own controls, also when the
// tab order differs from the order of creation.
TEST_F(EditControlTest, TabAndShiftTabFollowTheParentsTabOrder) {
  auto* Panel = new TPanel(Form);
  Panel->SetBounds(0, 0, 500, 300);
  Panel->SetParent(Form);
  auto* Plain = new TEdit(Form);
  auto* Text = NewObject<TuxTextEdit>(Form);
  auto* Combo = NewObject<TuxComboBox>(Form);
  auto* Mask = NewObject<TuxMaskEdit>(Form);
  auto* Radio = new TRadioButton(Form);
  auto* Memo = NewObject<TuxMemo>(Form);
  auto* Ok = new TButton(Form);
  // Created in one order, tabbed in another.
  std::vector<TWinControl*> Order = {Plain, Combo, Text, Radio, Mask, Memo, Ok};
  int Y = 5;
  // The controls are given their parent in an order that differs from Order, so a tab order taken
  // from creation or insertion would fail. They stand 45 pixels apart from y = 5; the seventh
  // starts at 275 and still fits into the panel's 300.
  for (TWinControl* C : {static_cast<TWinControl*>(Ok), static_cast<TWinControl*>(Memo), static_cast<TWinControl*>(Radio),
                         static_cast<TWinControl*>(Mask), static_cast<TWinControl*>(Text), static_cast<TWinControl*>(Combo),
                         static_cast<TWinControl*>(Plain)}) {
    C->SetBounds(10, Y, 150, C == Memo ? 40 : 21);
    Y += 45;
    C->SetParent(Panel);
  }
  // Set explicitly, because a radio button that is not checked need not be a tab stop.
  Radio->SetTabStop(true);
  // A tab order is a position among the parent's children, so it is assigned only when all of them
  // are on the panel. Going upwards from 0, each assignment leaves the earlier ones in place.
  for (size_t I = 0; I < Order.size(); ++I) Order[I]->SetTabOrder(int(I));
  Pump();
  // Finds which entry of Order has the focus. The library's editors are asked themselves, because
  // the focused window can be the inner edit and not the editor's own. Platform controls are
  // compared by handle, and only if one is allocated, since asking for it would create the window.
  // The result is -1 when none of them has the focus.
  auto FocusedIndex = [&]() -> int {
    for (size_t I = 0; I < Order.size(); ++I) {
      TWinControl* C = Order[I];
      if (auto* E = dynamic_cast<TuxCustomEdit*>(C) ? static_cast<TuxCustomEdit*>(C) : nullptr) {
        if (E->Focused()) return int(I);
      } else if (C->HandleAllocated() && GetFocus() == C->Handle()) {
        return int(I);
      }
    }
    return -1;
  };
  Plain->SetFocus();
  Pump();
  ASSERT_EQ(FocusedIndex(), 0);
  // Starts at 1 because Plain already has the focus. Six Tabs lead to the last control, without
  // wrapping round.
  for (int I = 1; I < int(Order.size()); ++I) {
    hb->Key(VK_TAB);
    Pump();
    EXPECT_EQ(FocusedIndex(), I) << "Tab " << I;
  }
  // The focus is on the last control, index 6, so the first Shift+Tab must reach 5 and the last
  // one 0.
  for (int I = int(Order.size()) - 2; I >= 0; --I) {
    hb->Key(VK_TAB, HeadlessBackend::Shift);
    Pump();
    EXPECT_EQ(FocusedIndex(), I) << "Shift+Tab " << I;
  }
}

}  // namespace uxeditcontrol_test
