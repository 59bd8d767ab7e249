// The radio group on real headless windows: values and item indexes, the
// column layout, keyboard and mouse choice, item changes and their buttons,
// loading from a window description, and the group box's caption geometry.
#include "editors_more/uxradiogroup.h"

#include <gtest/gtest.h>

#include "data/uxvariants.h"
#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace {

const char kA[] = "\xBC\xD7";  // 甲
const char kB[] = "\xD2\xD2";  // 乙
const char kC[] = "\xB1\xFB";  // 丙

class RadioGroupFixture : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // A shown group with the given captions (and values where not Null).
  TuxRadioGroup* NewGroup(std::vector<std::pair<AnsiString, Variant>> Items, int Columns = 1, int W = 185,
                          int H = 105, int X = 10, int Y = 10) {
    auto* G = NewObject<TuxRadioGroup>(Form);
    G->SetBounds(X, Y, W, H);
    G->SetCaption("\xD1\xA1\xD4\xF1(&S)");  // 选择(&S)
    TuxRadioGroupProperties* P = G->GetProperties();
    P->BeginUpdate();
    for (auto& [Caption, Value] : Items) {
      TuxRadioGroupItem* I = P->GetItems()->Add();
      I->SetCaption(Caption);
      I->SetValue(Value);
    }
    P->SetColumns(Columns);
    P->EndUpdate();
    G->SetParent(Form);
    G->GetProperties()->OnChange = TNotifyEvent(this, &RadioGroupFixture::Changed);
    G->OnClick = TNotifyEvent(this, &RadioGroupFixture::Clicked);
    Pump();
    return G;
  }
  TPoint ButtonCentre(TuxRadioGroup* G, int I) {
    TWinControl* B = G->Button(I);
    return B->ClientToScreen({8, B->Height() / 2});
  }
  void Changed(TObject*) { ++Changes; }
  void Clicked(TObject*) { ++Clicks; }
  int Changes = 0, Clicks = 0;
};

TEST_F(RadioGroupFixture, ValuesChooseTheirItems) {
  // items without a value stand for their caption; two items share 7
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Variant(7)}, {kC, Variant(7)}, {"", Null()}});
  TuxRadioGroupProperties* P = G->GetProperties();
  P->SetDefaultCaption(AnsiToWide("\xCE\xDE"));  // 无
  struct Case {
    Variant Value;
    int Index;
    const char* Display;
  } Cases[] = {
      {Variant(AnsiString(kA)), 0, kA},
      {Variant(7), 1, kB},                // the first of two equal values wins
      {Variant(7.0), 1, kB},              // loosely equal
      {Null(), 3, ""},                     // Null reads as the empty caption
      {Variant("x"), -1, "\xCE\xDE"},      // no item: nothing checked, the default caption
  };
  for (const Case& K : Cases) {
    G->SetEditValue(K.Value);
    EXPECT_EQ(G->ItemIndex(), K.Index) << VarToStr(K.Value);
    EXPECT_EQ(G->CheckedIndex(), K.Index) << VarToStr(K.Value);
    AnsiString T;
    P->GetDisplayText(K.Value, T);
    EXPECT_EQ(T, K.Display) << VarToStr(K.Value);
  }
  // the caption match is case-sensitive
  P->GetItems()->GetItem(0)->SetCaption("Abc");
  EXPECT_EQ(P->GetItemIndexOfValue(Variant("abc")), -1);
  EXPECT_EQ(P->GetItemIndexOfValue(Variant("Abc")), 0);
  // without an empty caption Null selects none
  P->GetItems()->GetItem(3)->SetCaption("D");
  EXPECT_EQ(P->GetItemIndexOfValue(Null()), -1);
  EXPECT_TRUE(P->CompareDisplayValues(Variant(7), Variant(7.0)));
  EXPECT_FALSE(P->CompareDisplayValues(Variant(7), Variant("Abc")));
}

TEST_F(RadioGroupFixture, ItemIndexClampsAndGivesTheEditValue) {
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Variant(2)}, {kC, Variant(3)}});
  G->GetProperties()->SetDefaultValue(Variant(-1));
  G->SetItemIndex(99);
  EXPECT_EQ(G->ItemIndex(), 2);
  EXPECT_TRUE(uxVarEqualsSameType(G->EditValue(), Variant(3)));
  G->SetItemIndex(0);
  EXPECT_EQ(VarToStr(G->EditValue()), AnsiString(kA));  // the caption stands for the item
  const int Before = Changes;
  G->SetItemIndex(-5);
  EXPECT_EQ(G->ItemIndex(), -1);
  EXPECT_EQ(G->CheckedIndex(), -1);
  EXPECT_TRUE(uxVarEqualsSameType(G->EditValue(), Variant(-1)));
  EXPECT_EQ(Changes, Before + 1);
  G->SetItemIndex(1);
  G->Clear();
  EXPECT_EQ(G->ItemIndex(), -1);
  EXPECT_TRUE(uxVarEqualsSameType(G->EditValue(), Variant(-1)));
}

TEST_F(RadioGroupFixture, ColumnsLayOutTheButtons) {
  struct Case {
    int Items, Columns, RadioColumns, BaseColumns, Rows;
  } Cases[] = {
      {4, 3, 3, 2, 2},  // the radio group keeps three column slots
      {5, 3, 3, 3, 2},
      {0, 3, 1, 0, 0},  // no items: no rows and no division by zero
      {3, 1, 1, 1, 3},
  };
  for (const Case& K : Cases) {
    std::vector<std::pair<AnsiString, Variant>> Items;
    for (int I = 0; I < K.Items; ++I) Items.push_back({AnsiString(1, char('A' + I)), Null()});
    TuxRadioGroup* G = NewGroup(Items, K.Columns, 300, 120);
    TuxRadioGroupProperties* P = G->GetProperties();
    EXPECT_EQ(P->GetColumnCount(), K.RadioColumns) << K.Items << "/" << K.Columns;
    EXPECT_EQ(P->TuxCustomButtonGroupProperties::GetColumnCount(), K.BaseColumns) << K.Items << "/" << K.Columns;
    EXPECT_EQ(P->GetRowCount(), K.Rows) << K.Items << "/" << K.Columns;
    EXPECT_EQ(G->ButtonCount(), K.Items);
    delete G;
  }
  // 4 items in 3 slots: items 0-1 in the first column, 2-3 in the second
  TuxRadioGroup* G = NewGroup({{"A", Null()}, {"B", Null()}, {"C", Null()}, {"D", Null()}}, 3, 300, 120);
  const int L0 = G->Button(0)->Left(), L2 = G->Button(2)->Left();
  EXPECT_EQ(G->Button(1)->Left(), L0);
  EXPECT_EQ(G->Button(3)->Left(), L2);
  EXPECT_GT(G->Button(1)->Top(), G->Button(0)->Top());
  EXPECT_EQ(G->Button(2)->Top(), G->Button(0)->Top());
  // the slot width is a third of the client width, so the third slot stays empty
  EXPECT_EQ(L2 - L0, G->Button(0)->Width());
  EXPECT_LT(L2 + 2 * G->Button(0)->Width(), 300 + 2);
  EXPECT_GT(L2 + 2 * G->Button(0)->Width(), 300 - 12);
  // Columns below 1 are stored as 1
  G->GetProperties()->SetColumns(0);
  EXPECT_EQ(G->GetProperties()->Columns(), 1);
  G->GetProperties()->SetColumns(-3);
  EXPECT_EQ(G->GetProperties()->Columns(), 1);
}

TEST_F(RadioGroupFixture, ItemChangesKeepTheirButtons) {
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Null()}, {kC, Null()}});
  TWinControl* First = G->Button(0);
  TWinControl* Last = G->Button(2);
  TuxRadioGroupItems* Items = G->GetProperties()->GetItems();
  delete Items->GetItem(1);  // frees exactly the middle button
  ASSERT_EQ(G->ButtonCount(), 2);
  EXPECT_EQ(G->Button(0), First);
  EXPECT_EQ(G->Button(1), Last);
  EXPECT_EQ(G->RadioButton(1)->Caption(), AnsiString(kC));
  Items->Add()->SetCaption("D");  // appends one
  ASSERT_EQ(G->ButtonCount(), 3);
  EXPECT_EQ(G->Button(0), First);
  EXPECT_EQ(G->RadioButton(2)->Caption(), "D");
  Items->GetItem(0)->SetEnabled(false);
  EXPECT_FALSE(G->Button(0)->Enabled());
  Items->Clear();
  EXPECT_EQ(G->ButtonCount(), 0);
}

TEST_F(RadioGroupFixture, ArrowsMoveTheChoiceAndMouseChooses) {
  // 5 items in 3 columns: column-major, rows of 2 (the last column short)
  TuxRadioGroup* G = NewGroup({{"A", Null()}, {"B", Null()}, {"C", Null()}, {"D", Null()}, {"E", Null()}}, 3, 360,
                              120);
  G->SetItemIndex(0);
  G->RadioButton(0)->SetFocus();
  Pump();
  ASSERT_EQ(G->FocusedButtonIndex(), 0);
  struct Step {
    Word Key;
    int Then;
  } Steps[] = {
      {VK_DOWN, 1}, {VK_DOWN, 1}, {VK_RIGHT, 3}, {VK_RIGHT, 3},  // no button right of D
      {VK_UP, 2},   {VK_RIGHT, 4}, {VK_DOWN, 4},                  // E is alone in its column
      {VK_LEFT, 2}, {VK_LEFT, 0},  {VK_UP, 0},
  };
  for (const Step& S : Steps) {
    hb->KeyDown(S.Key);
    hb->KeyUp(S.Key);
    Pump();
    EXPECT_EQ(G->FocusedButtonIndex(), S.Then) << "key " << S.Key;
    EXPECT_EQ(G->ItemIndex(), S.Then) << "key " << S.Key;
    EXPECT_EQ(VarToStr(G->EditValue()), AnsiString(1, char('A' + S.Then)));
  }
  const int Before = Changes, ClicksBefore = Clicks;
  const TPoint P = ButtonCentre(G, 3);
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(G->ItemIndex(), 3);
  EXPECT_EQ(VarToStr(G->EditValue()), "D");
  EXPECT_GT(Changes, Before);
  EXPECT_EQ(Clicks, ClicksBefore + 1);
  EXPECT_TRUE(G->Modified());
  // a click on the chosen button changes nothing
  const int Again = Changes;
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Changes, Again);
  EXPECT_EQ(G->ItemIndex(), 3);
}

TEST_F(RadioGroupFixture, ReadOnlyGroupKeepsItsChoice) {
  TuxRadioGroup* G = NewGroup({{"A", Null()}, {"B", Null()}});
  G->SetItemIndex(0);
  G->GetProperties()->SetReadOnly(true);
  const TPoint P = ButtonCentre(G, 1);
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(G->ItemIndex(), 0);
  EXPECT_EQ(VarToStr(G->EditValue()), "A");
}

TEST_F(RadioGroupFixture, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object RadioForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 300\n"
      "  Height = 240\n"
      "  object Group1: TuxRadioGroup\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 200\n"
      "    Height = 100\n"
      "    Alignment = alBottomCenter\n"
      "    ParentBackground = False\n"
      "    Caption = '\xD1\xA1\xD4\xF1'\n"
      "    Properties.Columns = 2\n"
      "    Properties.DefaultValue = 0\n"
      "    Properties.Items = <\n"
      "      item\n"
      "        Caption = '\xBC\xD7'\n"
      "        Value = 1\n"
      "      end\n"
      "      item\n"
      "        Caption = '\xD2\xD2'\n"
      "        Value = 2\n"
      "      end\n"
      "      item\n"
      "        Caption = '\xB1\xFB'\n"
      "      end>\n"
      "    ItemIndex = 1\n"
      "  end\n"
      "  object Group2: TuxRadioGroup\n"
      "    Left = 8\n"
      "    Top = 120\n"
      "    Width = 200\n"
      "    Height = 100\n"
      "    Properties.DefaultValue = 2\n"
      "    Properties.Items = <\n"
      "      item\n"
      "        Caption = 'A'\n"
      "        Value = 1\n"
      "      end\n"
      "      item\n"
      "        Caption = 'B'\n"
      "        Value = 2\n"
      "      end>\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* G1 = dynamic_cast<TuxRadioGroup*>(F->FindComponent("Group1"));
  auto* G2 = dynamic_cast<TuxRadioGroup*>(F->FindComponent("Group2"));
  ASSERT_TRUE(G1 && G2);
  EXPECT_EQ(G1->ButtonCount(), 3);
  EXPECT_EQ(G1->ItemIndex(), 1);  // the stored index
  EXPECT_EQ(VarToStr(G1->EditValue()), "2");
  EXPECT_EQ(G1->Alignment(), alBottomCenter);
  EXPECT_FALSE(G1->ParentBackground());
  EXPECT_FALSE(G1->RadioButton(0)->ParentBackground());
  EXPECT_EQ(G1->GetProperties()->Columns(), 2);
  EXPECT_EQ(G1->RadioButton(2)->Caption(), AnsiString(kC));
  EXPECT_EQ(G2->ItemIndex(), 1);  // the default value's item
  const AnsiString Written = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
  EXPECT_EQ(WriteComponentToText(Again.get()), Written);
  EXPECT_NE(Written.find("ItemIndex = 1"), AnsiString::npos) << Written;
  EXPECT_NE(Written.find("Alignment = alBottomCenter"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("WordWrap"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("TuxCustomRadioGroupButton"), AnsiString::npos) << Written;  // buttons are not streamed
}

TEST_F(RadioGroupFixture, RegisteredWithItsFilterHelper) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxRadioGroupProperties"),
            TuxRadioGroupProperties::StaticClass());
  std::unique_ptr<TuxEditRepositoryRadioGroupItem> Item(NewObject<TuxEditRepositoryRadioGroupItem>(nullptr));
  EXPECT_TRUE(dynamic_cast<TuxRadioGroupProperties*>(Item->Properties()));
  std::unique_ptr<TuxRadioGroupProperties> P(NewObject<TuxRadioGroupProperties>(nullptr));
  std::unique_ptr<TuxCustomEditProperties> Same(P->CreateSameClass());
  auto* S = dynamic_cast<TuxRadioGroupProperties*>(Same.get());
  ASSERT_TRUE(S);
  EXPECT_EQ(S->Items()->Count(), 3);
  EXPECT_EQ(S->Columns(), 3);
  EXPECT_EQ(S->GetSupportedOperations(), 0x5AF | 0x210);
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxRadioGroupProperties::StaticClass());
  ASSERT_TRUE(H);
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(P.get(), nullptr, Ops, false);
  EXPECT_EQ(Ops, TuxFilterBuilderOperators().set(fboEqual).set(fboNotEqual).set(fboBlanks).set(fboNonBlanks));
  H->SupportedFilterOperators(P.get(), nullptr, Ops, true);
  EXPECT_TRUE(Ops.test(fboInList) && Ops.test(fboNotInList));
  // a filter value of an item without a value is Null with the caption shown
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Variant(5)}});
  G->SetItemIndex(0);
  AnsiString Text;
  Variant V;
  H->GetFilterValue(G, G->GetProperties(), Text, V);
  EXPECT_TRUE(VarIsNull(V));
  EXPECT_EQ(Text, AnsiString(kA));
  G->SetItemIndex(1);
  H->GetFilterValue(G, G->GetProperties(), Text, V);
  EXPECT_TRUE(uxVarEqualsSameType(V, Variant(5)));
}

// The caption rectangle for each place, a 200 x 100 box, caption 40 wide and
// 12 high.
TEST_F(RadioGroupFixture, CaptionRectangleByAlignment) {
  struct Case {
    TuxCaptionAlignment A;
    bool Shadow;
    TRect R;
  } Cases[] = {
      {alTopLeft, false, {8, 0, 48, 12}},       {alTopCenter, false, {80, 0, 120, 12}},
      {alTopCenter, true, {78, 0, 118, 12}},    {alTopRight, false, {152, 0, 192, 12}},
      {alBottomLeft, false, {8, 86, 48, 98}},   {alBottomRight, true, {149, 86, 189, 98}},
      {alCenterCenter, false, {80, 44, 120, 56}}, {alLeftTop, false, {-1, 8, 11, 48}},
      {alLeftCenter, false, {-1, 30, 11, 70}},  {alLeftBottom, true, {-1, 49, 11, 89}},
      {alRightTop, false, {189, 8, 201, 48}},   {alRightCenter, true, {189, 30, 201, 70}},
      {alRightBottom, false, {189, 52, 201, 92}},
  };
  for (const Case& K : Cases) {
    const TRect R = uxCalculateGroupBoxCaptionRect(K.A, 200, 100, 40, 12, K.Shadow, false);
    EXPECT_TRUE(EqualRect(&R, &K.R)) << int(K.A) << ": " << R.left << "," << R.top << "," << R.right << ","
                                     << R.bottom;
  }
  const TRect E = uxCalculateGroupBoxCaptionRect(alTopLeft, 200, 100, 0, 12, false, true);
  EXPECT_TRUE(uxIsRectEmpty(E));
}

// Where the caption goes the frame gives room: the caption side of the
// client area, nothing for the centre or an empty caption.
TEST_F(RadioGroupFixture, CaptionSideGivesTheChildrenRoom) {
  TuxRadioGroup* G = NewGroup({{"A", Null()}}, 1, 200, 100);
  const int TH = G->CaptionTextHeight();
  ASSERT_GT(TH, 0);
  struct Case {
    TuxCaptionAlignment A;
    int Side;  // 0 left, 1 top, 2 right, 3 bottom; -1 none
  } Cases[] = {{alTopLeft, 1}, {alBottomCenter, 3}, {alLeftCenter, 0}, {alRightBottom, 2}, {alCenterCenter, -1}};
  for (const Case& K : Cases) {
    G->SetAlignment(K.A);
    TRect R{0, 0, 200, 100};
    G->AdjustClientRect(R);
    const int Got[] = {int(R.left), int(R.top), 200 - int(R.right), 100 - int(R.bottom)};
    for (int S = 0; S < 4; ++S) EXPECT_EQ(Got[S], S == K.Side ? TH + 3 : 2) << int(K.A) << " side " << S;
    // the shadow never shows under bottom or right captions
    G->Style()->SetShadow(true);
    G->CalculateViewInfo(TPoint{-1, -1}, false);
    EXPECT_EQ(G->GetViewInfo()->ShowShadow, K.Side != 3 && K.Side != 2) << int(K.A);
    G->Style()->SetShadow(false);
  }
  G->SetAlignment(alTopLeft);
  G->SetCaption("");
  TRect R{0, 0, 200, 100};
  G->AdjustClientRect(R);
  EXPECT_EQ(R.top, 2);
  G->CalculateViewInfo(TPoint{-1, -1}, false);
  EXPECT_TRUE(uxIsRectEmpty(G->GroupViewInfo()->CaptionRect));
}

// Groups with the caption in six places and in four looks: the frame runs
// through the middle of a horizontal caption, vertical captions read up on
// the left and down on the right, the checked item shows its dot, a disabled
// item is grey. Compared with the stored picture.
TEST_F(RadioGroupFixture, LooksByCaptionPlaceAndBorder) {
  hb->MouseMove(0, 0);
  Pump();
  struct Case {
    TuxCaptionAlignment A;
    TuxContainerBorderStyle Border;
    TuxLookAndFeelKind Kind;
  } Cases[] = {
      {alTopLeft, cbs3D, lfStandard},       {alTopCenter, cbsSingle, lfFlat},    {alBottomRight, cbsFlat, lfUltraFlat},
      {alLeftCenter, cbs3D, lfOffice11},    {alRightTop, cbsThick, lfStandard},  {alCenterCenter, cbsNone, lfFlat},
  };
  int N = 0;
  for (const Case& K : Cases) {
    TuxRadioGroup* G =
        NewGroup({{kA, Null()}, {kB, Null()}, {"C", Null()}}, 2, 170, 90, 8 + (N % 3) * 180, 8 + (N / 3) * 100);
    G->SetCaption("\xD1\xA1\xD4\xF1 Ab");
    G->SetAlignment(K.A);
    G->Style()->SetBorderStyle(K.Border);
    G->Style()->GetLookAndFeel()->SetKind(K.Kind);
    G->SetItemIndex(N % 3);
    G->GetProperties()->GetItems()->GetItem(2)->SetEnabled(N % 2 == 0);
    ++N;
  }
  Pump();
  UpdateWindow(Form->Handle());
  Pump();
  const TPoint O = Form->ClientToScreen({0, 0});
  RECT R{O.x, O.y, O.x + 556, O.y + 208};
  TRawImage Shot{};
  Shot.Width = R.right - R.left;
  Shot.Height = R.bottom - R.top;
  Shot.Pixels = hb->ComposeScreen(R);
  EXPECT_TRUE(MatchesReference(Shot, "editors_more/tests/ref", "radiogroup_captions"));
}

// Moving the caption moves the buttons: their new places show nothing of
// the old frame line or of the glyphs they had before.
TEST_F(RadioGroupFixture, MovedButtonsLeaveNothingBehind) {
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Null()}}, 1, 170, 90, 8, 8);
  G->Style()->SetBorderStyle(cbsSingle);
  G->Style()->SetBorderColor(clBlack);
  Pump();
  const int FrameY = G->GetViewInfo()->BorderRect.top - 1;  // the top frame line
  ASSERT_EQ(RGBOf(PixelAt(G, 120, FrameY)), RGBOf(clBlack));
  G->SetAlignment(alBottomLeft);
  Pump();
  UpdateWindow(Form->Handle());
  Pump();
  // the first button now covers the old frame line
  ASSERT_LT(G->Button(0)->Top(), FrameY);
  EXPECT_EQ(RGBOf(PixelAt(G, 120, FrameY)), RGBOf(G->Button(0)->Color()));
  // and its area holds one glyph only: the old glyph's row is plain background
  TWinControl* B = G->Button(1);
  const int OldGlyphRow = 15 + 36 + 18 - B->Top();  // the second glyph's middle before the move
  EXPECT_EQ(RGBOf(PixelAt(B, 12, OldGlyphRow)), RGBOf(B->Color()));
}

// Tab enters the group at its chosen button and leaves it for the next
// control; the caption's accelerator and the private focus message reach
// the buttons too.
TEST_F(RadioGroupFixture, TabAndAcceleratorReachTheChosenButton) {
  auto* Before = new TEdit(Form);
  Before->SetBounds(10, 200, 80, 20);
  Before->SetParent(Form);
  TuxRadioGroup* G = NewGroup({{kA, Null()}, {kB, Null()}, {kC, Null()}}, 1, 185, 105, 10, 10);
  auto* After = new TEdit(Form);
  After->SetBounds(100, 200, 80, 20);
  After->SetParent(Form);
  Before->SetTabOrder(0);
  G->SetTabOrder(1);
  After->SetTabOrder(2);
  G->SetItemIndex(1);
  Before->SetFocus();
  Pump();
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 1);
  EXPECT_EQ(G->ItemIndex(), 1);
  hb->Key(VK_TAB);
  Pump();
  EXPECT_TRUE(After->Focused());
  EXPECT_EQ(G->ItemIndex(), 1);
  hb->Key(VK_TAB, HeadlessBackend::Shift);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 1);
  // Alt+S, the caption's letter, goes to the chosen button
  After->SetFocus();
  Pump();
  hb->Key('S', HeadlessBackend::Alt);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 1);
  // the private message focuses the button it names, and the choice follows
  SendMessageA(G->Handle(), 0x806A, 2, 0);
  Pump();
  EXPECT_EQ(G->FocusedButtonIndex(), 2);
  EXPECT_EQ(G->ItemIndex(), 2);
  SendMessageA(G->Handle(), 0x806A, 7, 0);  // no such button: nothing happens
  EXPECT_EQ(G->FocusedButtonIndex(), 2);
}

TEST_F(RadioGroupFixture, ReadOnlyKeysAndDisabledItemsChangeNothing) {
  TuxRadioGroup* G = NewGroup({{"A", Null()}, {"B", Null()}, {"C", Null()}});
  G->SetItemIndex(0);
  G->RadioButton(0)->SetFocus();
  Pump();
  G->GetProperties()->SetReadOnly(true);
  for (Word K : {Word(VK_DOWN), Word(VK_SPACE), Word(VK_BACK)}) {
    hb->Key(K);
    Pump();
  }
  EXPECT_EQ(G->ItemIndex(), 0);
  EXPECT_EQ(VarToStr(G->EditValue()), "A");
  // a disabled item is skipped by the mouse
  G->GetProperties()->SetReadOnly(false);
  G->GetProperties()->GetItems()->GetItem(2)->SetEnabled(false);
  const TPoint P = ButtonCentre(G, 2);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(G->ItemIndex(), 0);
  // a disabled group disables every button
  G->SetEnabled(false);
  Pump();
  for (int I = 0; I < G->ButtonCount(); ++I) EXPECT_FALSE(G->Button(I)->Enabled()) << I;
  G->SetEnabled(true);
  Pump();
  EXPECT_TRUE(G->Button(0)->Enabled());
  EXPECT_FALSE(G->Button(2)->Enabled());
}

// A grid paints a radio group cell without buttons: the view info draws
// every glyph, the chosen one with its dot, and the captions beside them.
TEST_F(RadioGroupFixture, PaintsACellWithoutWindows) {
  TuxRadioGroup* Host = NewGroup({{"A", Null()}});
  std::unique_ptr<TuxRadioGroupProperties> P(NewObject<TuxRadioGroupProperties>(nullptr));
  for (const char* C : {"\xBC\xD7", "B", "C", "D"}) P->GetItems()->Add()->SetCaption(C);
  P->SetColumns(2);
  std::unique_ptr<TuxCustomEditViewData> D(P->CreateViewData(Host->GetActiveEditStyle(), true));
  TBitmap Bmp;
  Bmp.SetSize(160, 40);
  TuxCanvas Canvas(Bmp.Canvas());
  TuxCustomRadioGroupViewInfo VI;
  D->EditValueToDrawValue(&Canvas, Variant("C"), &VI);
  EXPECT_EQ(VI.ItemIndex, 2);
  D->Calculate(&Canvas, TRect{0, 0, 160, 40}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  ASSERT_EQ(VI.ButtonsInfo.size(), 4u);
  // in place the metrics are the narrow ones: 1 pixel of indent
  EXPECT_EQ(VI.GroupButton(0)->Bounds.left, 1);
  EXPECT_EQ(VI.GroupButton(2)->Column, 1);
  EXPECT_EQ(VI.GroupButton(3)->Row, 1);
  EXPECT_EQ(VI.GroupButton(1)->Bounds.top, VI.GroupButton(0)->Bounds.bottom);
  VI.ItemIndex = 2;
  VI.Paint(&Canvas);
  auto DarkIn = [&](const TRect& R) {
    int N = 0;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) N += (ColorToRGB(Bmp.Canvas()->Pixels(X, Y)) & 0xFFFFFF) == 0;
    return N;
  };
  const TSize G = TuxRadioButtonImageList::Instance()->GlyphSize();
  auto Glyph = [&](int I) {
    const TRect& B = VI.GroupButton(I)->Bounds;
    const int T = B.top + (B.bottom - B.top - G.cy) / 2;
    return TRect{B.left + G.cx / 4, T + G.cy / 4, B.left + G.cx - G.cx / 4, T + G.cy - G.cy / 4};
  };
  EXPECT_GT(DarkIn(Glyph(2)), 0);   // the dot of the chosen item
  EXPECT_EQ(DarkIn(Glyph(0)), 0);
  EXPECT_EQ(DarkIn(Glyph(3)), 0);
  const TRect& B0 = VI.GroupButton(0)->Bounds;
  int Inked = 0;  // its caption, beside the glyph
  for (int Y = B0.top; Y < B0.bottom; ++Y)
    for (int X = B0.left + G.cx + 1; X < B0.right; ++X)
      Inked += ColorToRGB(Bmp.Canvas()->Pixels(X, Y)) != ColorToRGB(VI.FillColor);
  EXPECT_GT(Inked, 5);
  // a view data made without a value shows the first item
  std::unique_ptr<TuxCustomEditViewData> Empty(P->CreateViewData(Host->GetActiveEditStyle(), true, true));
  TuxCustomRadioGroupViewInfo VI2;
  Empty->EditValueToDrawValue(&Canvas, Variant("C"), &VI2);
  EXPECT_EQ(VI2.ItemIndex, 0);
}

// A binding to a data store holding the value 3, whatever the group shows.
class TDataStoreProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TDataStoreProvider, TuxCustomEditDefaultValuesProvider)
 public:
  explicit TDataStoreProvider(TPersistent* AOwner = nullptr) : TuxCustomEditDefaultValuesProvider(AOwner) {}
  bool IsDataStore() override { return true; }
};
class TStoredThreeBinding : public TuxEditDataBinding {
  PV_CLASS(TStoredThreeBinding, TuxEditDataBinding)
 public:
  explicit TStoredThreeBinding(TuxCustomEdit* AEdit) : TuxEditDataBinding(AEdit) {}
  TuxCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass() override { return TDataStoreProvider::StaticClass(); }
  void GetStoredValue(Variant& Value) override { Value = Variant(3); }
};
class TStoredGroup : public TuxRadioGroup {
  PV_CLASS(TStoredGroup, TuxRadioGroup)
 public:
  explicit TStoredGroup(TComponent* AOwner) : TuxRadioGroup(AOwner) {}
  TuxEditDataBindingClass GetDataBindingClass() override {
    return [](TuxCustomEdit* E) -> TuxEditDataBinding* { return NewObject<TStoredThreeBinding>(E); };
  }
};

// A painted copy of a data-bound group (a data grid's copies of a record)
// draws the buttons itself: the chosen one is the stored value's, not the one
// the user has chosen on screen, and each glyph sits one pixel right of the
// button's edge. The copy is looked at with the button windows hidden, as
// painting a copy paints visible child windows over it.
TEST_F(RadioGroupFixture, PaintedDataCopyShowsTheStoredChoice) {
  auto* G = NewObject<TStoredGroup>(Form);
  G->SetBounds(10, 10, 200, 100);
  for (int V : {1, 2, 3}) {
    TuxRadioGroupItem* I = G->GetProperties()->GetItems()->Add();
    I->SetCaption(AnsiString("It") + IntToStr(V));
    I->SetValue(V);
  }
  G->SetParent(Form);
  Pump();
  G->SetEditValue(Variant(1));
  Pump();
  ASSERT_EQ(G->ItemIndex(), 0);
  ASSERT_EQ(G->ButtonCount(), 3);
  for (int I = 0; I < 3; ++I) G->Button(I)->SetVisible(false);
  TBitmap Copy;
  Copy.SetSize(200, 100);
  G->PaintTo(Copy.Canvas(), 0, 0);
  const TSize Gs = TuxRadioButtonImageList::Instance()->GlyphSize();
  auto Dot = [&](int I) {  // dark pixels in the middle of the glyph of item I
    const TRect B = G->Button(I)->BoundsRect();
    const int L = B.left + 1, T = B.top + (B.bottom - B.top - Gs.cy) / 2;
    int N = 0;
    for (int Y = T + Gs.cy / 4; Y < T + Gs.cy - Gs.cy / 4; ++Y)
      for (int X = L + Gs.cx / 4; X < L + Gs.cx - Gs.cx / 4; ++X)
        N += (ColorToRGB(Copy.Canvas()->Pixels(X, Y)) & 0xFFFFFF) == 0;
    return N;
  };
  EXPECT_EQ(Dot(0), 0) << "the choice on screen";
  EXPECT_EQ(Dot(1), 0);
  EXPECT_GT(Dot(2), 0) << "the stored choice";
  for (int I = 0; I < 3; ++I) {
    const TRect B = G->Button(I)->BoundsRect();
    const int Y = (B.top + B.bottom) / 2;
    const TColor Face = Copy.Canvas()->Pixels(B.left, Y);
    int X = B.left;
    while (X < B.right && Copy.Canvas()->Pixels(X, Y) == Face) ++X;
    EXPECT_EQ(X, B.left + 1) << "glyph of item " << I;
  }
  EXPECT_EQ(G->ItemIndex(), 0) << "the group itself keeps the user's choice";
}

// Measuring: the widest caption, the glyph and the gaps per column, one
// line per row; no items give one line and no width.
TEST_F(RadioGroupFixture, MeasuresFromCaptionsColumnsAndRows) {
  TuxRadioGroup* Host = NewGroup({{"A", Null()}});
  std::unique_ptr<TuxRadioGroupProperties> P(NewObject<TuxRadioGroupProperties>(nullptr));
  std::unique_ptr<TuxCustomEditViewData> D0(P->CreateViewData(Host->GetActiveEditStyle(), true));
  auto* V0 = static_cast<TuxButtonGroupViewData*>(D0.get());
  TuxEditSizeProperties Auto;
  const TSize Empty = V0->GetEditConstantPartSize(uxGetScreenCanvas(), Auto);
  EXPECT_EQ(Empty.cx, 0);
  EXPECT_GT(Empty.cy, 0);
  for (const char* C : {"\xBC\xD7\xBC\xD7", "B", "C"}) P->GetItems()->Add()->SetCaption(C);
  P->SetColumns(2);
  std::unique_ptr<TuxCustomEditViewData> D(P->CreateViewData(Host->GetActiveEditStyle(), true));
  auto* V = static_cast<TuxButtonGroupViewData*>(D.get());
  const TSize S = V->GetEditConstantPartSize(uxGetScreenCanvas(), Auto);
  const TSize G = TuxRadioButtonImageList::Instance()->GlyphSize();
  TuxCanvas* C = uxGetScreenCanvas();
  C->SetFont(Host->GetActiveEditStyle()->GetVisibleFont());
  const int Widest = C->TextWidth("\xBC\xD7\xBC\xD7");
  EXPECT_EQ(S.cx, (Widest + 7 + G.cx) * 2 + 1);  // in place: margin 1
  EXPECT_EQ(S.cy, std::max<int>(G.cy, C->TextHeight("Zg") + 2) * 2);
  // a given width measures the height of word-wrapped captions
  P->SetWordWrap(true);
  P->GetItems()->GetItem(0)->SetCaption("\xBC\xD7 \xBC\xD7 \xBC\xD7 \xBC\xD7 \xBC\xD7 \xBC\xD7");
  TuxEditSizeProperties Given;
  Given.Width = 80;
  const TSize W = V->GetEditConstantPartSize(uxGetScreenCanvas(), Given);
  EXPECT_GT(W.cy, S.cy);
}

}  // namespace
