// The image combo box on a headless form: items with values, descriptions
// and images; the item found by value (loosely) and by description; the
// image and text laid out and drawn; choosing items by keys; image indexes
// of new items; wrapped rows in the list; the image list going away; the
// window description; registration and the filter helper.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uximagecombobox.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

AnsiString ImgGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

const TColor kImageColours[] = {clRed, clLime, clBlue};

// An image list of solid squares, one per colour.
std::unique_ptr<TCustomImageList> NewImages(int Size = 16, int Count = 3) {
  auto L = std::make_unique<TCustomImageList>(Size, Size);
  for (int I = 0; I < Count; ++I) {
    TBitmap B;
    B.SetSize(Size, Size);
    B.Canvas()->Brush()->SetColor(kImageColours[I % 3]);
    B.Canvas()->FillRect(TRect{0, 0, Size, Size});
    L->Add(&B, nullptr);
  }
  return L;
}

class ImageComboBoxTest : public EditorsTest {
 protected:
  std::unique_ptr<TCustomImageList> Images;
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
    Images = NewImages();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    Images.reset();
  }
  // Items 1, 2, 3 with Chinese descriptions and the images 0, 1, 2.
  TuxImageComboBox* NewImageCombo(int W = 160, bool WithImages = true) {
    auto* E = NewObject<TuxImageComboBox>(Form);
    E->SetBounds(20, 20, W, 21);
    E->SetParent(Form);
    TFont F;
    F.SetName(ImgGbk("宋体"));
    F.SetHeight(-12);
    E->GetStyle()->SetFont(&F);
    TuxImageComboBoxProperties* P = E->Properties();
    if (WithImages) P->SetImages(Images.get());
    const char* Names[] = {"第一章", "第二章", "第三章"};
    for (int I = 0; I < 3; ++I) {
      TuxImageComboBoxItem* Item = P->Items()->Add();
      Item->SetValue(Variant(I + 1));
      Item->SetDescription(ImgGbk(Names[I]));
      Item->SetImageIndex(I);
    }
    P->SetDefaultDescription(ImgGbk("无"));
    P->SetDefaultImageIndex(2);
    Pump();
    return E;
  }
  TuxImageComboBoxViewInfo* ViewInfoOf(TuxCustomEdit* E) {
    return dynamic_cast<TuxImageComboBoxViewInfo*>(E->GetViewInfo());
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
};

TEST_F(ImageComboBoxTest, TheEditValueShowsItsItemOrTheDefaults) {
  TuxImageComboBox* E = NewImageCombo();
  struct Case {
    Variant Value;
    const char* Text;
    int ImageIndex;
  };
  const Case Cases[] = {
      {Variant(2), "第二章", 1},
      {Variant(1), "第一章", 0},
      {Variant(4), "无", 2},      // no item: the defaults
      {Null(), "无", 2},
  };
  for (const Case& C : Cases) {
    E->SetEditValue(C.Value);
    Pump();
    TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
    ASSERT_NE(VI, nullptr);
    EXPECT_EQ(VI->Text, ImgGbk(C.Text)) << VarToStr(C.Value);
    EXPECT_EQ(VI->ImageIndex, C.ImageIndex) << VarToStr(C.Value);
    // The value stays what was set, even where no item holds it.
    EXPECT_TRUE(uxVarEqualsSameType(E->EditValue(), C.Value)) << VarToStr(C.Value);
  }
  // The image sits at the left, the text starts right of it.
  E->SetEditValue(Variant(2));
  Pump();
  TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
  EXPECT_EQ(VI->ImageRect.right - VI->ImageRect.left, 16);
  EXPECT_EQ(VI->ClientRect.left, VI->ImageRect.right + 2) << "the text area starts right of the image";
  EXPECT_GE(VI->TextRect.left, VI->ImageRect.right + 2);
  // The image is painted: the middle of its rectangle shows its colour.
  TPoint Mid{(VI->ImageRect.left + VI->ImageRect.right) / 2, (VI->ImageRect.top + VI->ImageRect.bottom) / 2};
  EXPECT_EQ(PixelAt(E, Mid.x, Mid.y), RGBOf(clLime));
  // At the right.
  E->Properties()->SetImageAlign(iaRight);
  Pump();
  VI = ViewInfoOf(E);
  EXPECT_LE(VI->ImageRect.right, VI->BorderRect.right - 2);
  EXPECT_LE(VI->TextRect.right, VI->ImageRect.left - 2);
  EXPECT_LT(VI->TextRect.left, VI->ImageRect.left);
  MaybeWriteReference(hb, Form, "imagecombo_editor.png");
}

TEST_F(ImageComboBoxTest, WithoutDescriptionsOnlyTheImageShowsCentred) {
  TuxImageComboBox* E = NewImageCombo();
  E->Properties()->SetShowDescriptions(false);
  E->SetEditValue(Variant(3));
  Pump();
  TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
  EXPECT_EQ(VI->Text, "");
  EXPECT_EQ(VI->ImageIndex, 2);
  const int LeftGap = VI->ImageRect.left - VI->ClientRect.left;
  const int RightGap = VI->ClientRect.right - VI->ImageRect.right;
  EXPECT_LE(std::abs(LeftGap - RightGap), 1);
  // Nothing is found by description without descriptions.
  EXPECT_FALSE(E->Properties()->FindLookupText(ImgGbk("第三章")));
}

TEST_F(ImageComboBoxTest, ItemsAreFoundByValueLooselyAndByDescriptionIgnoringCase) {
  TuxImageComboBox* E = NewImageCombo();
  TuxImageComboBoxProperties* P = E->Properties();
  TuxImageComboBoxItem* Yes = P->Items()->Add();
  Yes->SetValue(Variant(true));
  Yes->SetDescription("Yes");
  EXPECT_EQ(P->FindItemByValue(Variant(AnsiString("True"))), Yes);
  EXPECT_EQ(P->FindItemByValue(Variant(7)), nullptr);
  EXPECT_TRUE(P->FindLookupText("yES"));
  EXPECT_TRUE(P->FindLookupText(ImgGbk("第一章")));
  EXPECT_FALSE(P->FindLookupText("No"));
  E->SetEditValue(Variant(AnsiString("True")));
  Pump();
  EXPECT_EQ(ViewInfoOf(E)->Text, "Yes");
  // Two values showing the same description and image compare equal.
  TuxImageComboBoxItem* Twin = P->Items()->Add();
  Twin->SetValue(Variant(5));
  Twin->SetDescription(P->Items()->GetItem(1)->Description());
  Twin->SetImageIndex(1);
  EXPECT_TRUE(P->CompareDisplayValues(Variant(2), Variant(5)));
  Twin->SetImageIndex(0);
  EXPECT_FALSE(P->CompareDisplayValues(Variant(2), Variant(5)));
  EXPECT_FALSE(P->CompareDisplayValues(Variant(1), Variant(2)));
  EXPECT_TRUE(P->CompareDisplayValues(Variant(8), Variant(9)));  // both the defaults
}

TEST_F(ImageComboBoxTest, KeysChooseItemsAndTheValueIsTheItemsValue) {
  TuxImageComboBox* E = NewImageCombo();
  E->SetEditValue(Variant(1));
  Pump();
  E->SetFocus();
  Pump();
  Press(VK_DOWN);
  EXPECT_TRUE(uxVarEqualsSameType(E->EditValue(), Variant(2))) << VarToStr(E->EditValue());
  EXPECT_EQ(E->Text(), ImgGbk("第二章"));
  EXPECT_EQ(ViewInfoOf(E)->ImageIndex, 1);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  // Each row shows its item's image one pixel in from the left, then its
  // description.
  TuxComboBoxListBox* L = E->ListBox();
  ASSERT_NE(L, nullptr);
  for (int I = 0; I < 3; ++I) {
    TRect R = L->ItemRect(I);
    EXPECT_EQ(PixelAt(L, R.left + 1 + 8, (R.top + R.bottom) / 2), RGBOf(kImageColours[I])) << I;
  }
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_TRUE(uxVarEqualsSameType(E->EditValue(), Variant(3))) << VarToStr(E->EditValue());
  EXPECT_EQ(ViewInfoOf(E)->ImageIndex, 2);
}

TEST_F(ImageComboBoxTest, TypingADescriptionsFirstLetterChoosesThatItem) {
  TuxImageComboBox* E = NewImageCombo();
  TuxImageComboBoxProperties* P = E->Properties();
  P->SetImmediateDropDown(false);
  TuxImageComboBoxItem* Item = P->Items()->Add();
  Item->SetValue(Variant(AnsiString("w")));
  Item->SetDescription("West");
  E->SetFocus();
  Pump();
  hb->CommitText("w");
  Pump();
  EXPECT_EQ(E->ItemIndex(), 3);
  EXPECT_EQ(ViewInfoOf(E)->Text, "West");
  EXPECT_EQ(ViewInfoOf(E)->ImageIndex, -1);
  Variant Editing;
  E->GetEditingValueFromText(Editing);
  EXPECT_EQ(VarToStr(Editing), "w");
  Press(VK_RETURN);
  EXPECT_EQ(VarToStr(E->EditValue()), "w");
  EXPECT_EQ(E->InnerTextEdit()->GetText(), "West");
}

TEST_F(ImageComboBoxTest, AnImageWiderThanTheTextAreaLeavesNoRoomForText) {
  auto Wide = NewImages(40, 1);
  TuxImageComboBox* E = NewImageCombo(160);
  E->Properties()->SetImages(Wide.get());
  E->SetEditValue(Variant(1));
  Pump();
  TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
  // The client area before the text took what the image left.
  const int ClientWidth = VI->ClientRect.right - (VI->ImageRect.left - 2);
  ASSERT_GT(ClientWidth, 44);
  // Narrow the editor until the image fills the client area less 2 pixels on
  // each side: no text is left.
  E->SetWidth(E->Width() - (ClientWidth - 43));
  Pump();
  VI = ViewInfoOf(E);
  EXPECT_LE(VI->TextRect.right, VI->TextRect.left);
  EXPECT_FALSE(VI->ImageRect.right <= VI->ImageRect.left);
  E->Properties()->SetImages(nullptr);
}

TEST_F(ImageComboBoxTest, NewItemsTakeTheImagesOfTheirIndexWhileThereAreEnough) {
  auto* P = NewObject<TuxImageComboBoxProperties>(nullptr);
  P->SetImages(Images.get());
  std::vector<int> Indexes;
  for (int I = 0; I < 4; ++I) Indexes.push_back(P->Items()->Add()->ImageIndex());
  EXPECT_EQ(Indexes, (std::vector<int>{0, 1, 2, -1}));
  EXPECT_TRUE(VarIsNull(P->Items()->GetItem(0)->Value()));
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  // Without images every new item has none.
  P->SetImages(nullptr);
  EXPECT_EQ(P->Items()->Add()->ImageIndex(), -1);
  delete P;
}

TEST_F(ImageComboBoxTest, MultiLineRowsWrapAndAreMeasuredAgainBesideTheScrollBar) {
  TuxImageComboBox* E = NewImageCombo(120);
  TuxImageComboBoxProperties* P = E->Properties();
  P->SetMultiLineText(true);
  P->Items()->GetItem(0)->SetDescription(
      ImgGbk("这是一个很长很长的描述，它在列表里一定要折成好几行才能放得下"));
  for (int I = 0; I < 6; ++I) {
    TuxImageComboBoxItem* Item = P->Items()->Add();
    Item->SetValue(Variant(10 + I));
    Item->SetDescription(ImgGbk("短"));
  }
  E->SetFocus();
  Pump();
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  auto* L = dynamic_cast<TuxImageComboBoxListBox*>(E->ListBox());
  ASSERT_NE(L, nullptr);
  const int Single = L->MeasureRow(1, L->MeasuringWidth());
  EXPECT_GT(L->MeasureRow(0, L->MeasuringWidth()), 2 * Single - 4) << "the long description wraps";
  EXPECT_EQ(Single, 18);  // the image height + 2 is more than one text row
  // Few rows fit: the rows are measured for the width left beside the bar.
  P->SetDropDownRows(3);
  Press(VK_ESCAPE);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  L = dynamic_cast<TuxImageComboBoxListBox*>(E->ListBox());
  ASSERT_NE(L, nullptr);
  EXPECT_TRUE(L->HasScrollBar());
  const int Full = L->MeasuringWidth() + GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_GE(L->MeasureRow(0, L->MeasuringWidth()), L->MeasureRow(0, Full));
  MaybeWriteReference(hb, Form, "imagecombo_multiline_list.png");
  Press(VK_ESCAPE);
}

// In the list opened by F4 the chosen row's description is drawn in the
// highlight text colour on the highlight, the other rows in the window text
// colour, also after Down chose the next row: on one line or wrapped, with
// every row shown or with a scroll bar, the first row chosen or another.
TEST_F(ImageComboBoxTest, TheOpenListDrawsTheSelectedRowInTheHighlightTextColour) {
  struct Case {
    bool MultiLine;
    int Items, Rows, Value;
  };
  for (const Case& K : {Case{false, 3, 8, 2}, Case{true, 3, 8, 2}, Case{false, 5, 3, 1}, Case{true, 5, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << (K.MultiLine ? "multi-line" : "single-line") << ", " << K.Items
                                    << " items in " << K.Rows << " rows, value " << K.Value);
    TuxImageComboBox* E = NewImageCombo(160);
    TuxImageComboBoxProperties* P = E->Properties();
    const char* More[] = {"第四章", "第五章"};
    for (int I = 3; I < K.Items; ++I) {
      TuxImageComboBoxItem* Item = P->Items()->Add();
      Item->SetValue(Variant(I + 1));
      Item->SetDescription(ImgGbk(More[I - 3]));
      Item->SetImageIndex(I % 3);
    }
    P->SetMultiLineText(K.MultiLine);
    P->SetDropDownRows(K.Rows);
    E->SetEditValue(Variant(K.Value));
    E->SetFocus();
    Pump();
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    auto* L = dynamic_cast<TuxImageComboBoxListBox*>(E->ListBox());
    ASSERT_NE(L, nullptr);
    const int Chosen = K.Value - 1, Other = Chosen == 0 ? 1 : 0;
    ASSERT_EQ(L->ItemIndex(), Chosen);
    // Pixels of the text part of a row (right of the image) in a colour.
    auto Count = [&](int Row, TColor Colour) {
      const TRect R = L->ItemRect(Row);
      int N = 0;
      for (int Y = R.top; Y < R.bottom; ++Y)
        for (int X = R.left + Images->Width() + 4; X < R.right; ++X)
          if (PixelAt(L, X, Y) == RGBOf(Colour)) ++N;
      return N;
    };
    auto ExpectChosen = [&](int Row, int Plain) {
      EXPECT_GT(Count(Row, clHighlight), 0) << "the chosen row's ground";
      EXPECT_GT(Count(Row, clHighlightText), 0);
      EXPECT_EQ(Count(Row, clWindowText), 0) << "no text of the chosen row in the plain colour";
      EXPECT_EQ(Count(Plain, clHighlight), 0);
      EXPECT_GT(Count(Plain, clWindowText), 0);
    };
    ExpectChosen(Chosen, Other);
    // Down moves the choice to the next row, drawn the same way.
    Press(VK_DOWN);
    ASSERT_EQ(L->ItemIndex(), Chosen + 1);
    ExpectChosen(Chosen + 1, Chosen);
    Press(VK_ESCAPE);
    E->Free();
    Pump();
  }
}

// Five items with 16×16 images in three rows, single- and multi-line, the
// first and the last item chosen, the list dropped by F4 on the focused
// editor: the chosen row's description is light on the highlight as the
// plain combo box draws it. No pixel of its text part is darker than the
// highlight (dark text smoothed onto navy would be), many are near white;
// the other rows' text is dark on the window. The list on the screen is
// what a full repaint of its window draws.
TEST_F(ImageComboBoxTest, TheOpenListsChosenRowIsLightOnTheHighlight) {
  for (bool MultiLine : {false, true})
    for (int Value : {1, 5}) {
      SCOPED_TRACE(testing::Message() << (MultiLine ? "multi-line" : "single-line") << ", value " << Value);
      TuxImageComboBox* E = NewImageCombo(160);
      TuxImageComboBoxProperties* P = E->Properties();
      for (const char* D : {"第四章", "第五章"}) {
        TuxImageComboBoxItem* Item = P->Items()->Add();
        Item->SetValue(Variant(P->Items()->Count()));
        Item->SetDescription(ImgGbk(D));
        Item->SetImageIndex(P->Items()->Count() % 3);
      }
      P->SetMultiLineText(MultiLine);
      P->SetDropDownRows(3);
      E->SetEditValue(Variant(Value));
      E->SetFocus();
      Pump();
      Press(VK_F4);
      ASSERT_TRUE(E->DroppedDown());
      ASSERT_EQ(E->ListBox()->ItemIndex(), Value - 1);
      const TListRowText Chosen = ListRowText(hb, E, Value - 1, Images->Width() + 4);
      EXPECT_EQ(Chosen.Dark, 0) << "no dark text on the highlight";
      EXPECT_GT(Chosen.Light, 20) << "the text in the highlight text colour";
      EXPECT_GT(ListRowText(hb, E, Value == 1 ? 1 : Value - 2, Images->Width() + 4).Dark, 20)
          << "the other rows' text is dark";
      EXPECT_TRUE(ListIsAsFullRepaint(hb, E));
      Press(VK_ESCAPE);
      ASSERT_FALSE(E->DroppedDown());
      E->Free();
      Pump();
    }
}

TEST_F(ImageComboBoxTest, FreeingTheImageListClearsTheReference) {
  auto Own = NewImages();
  TuxImageComboBox* E = NewImageCombo();
  E->Properties()->SetImages(Own.get());
  E->Properties()->SetLargeImages(Own.get());
  E->SetEditValue(Variant(1));
  Pump();
  EXPECT_EQ(ViewInfoOf(E)->Images, Own.get());
  Own.reset();
  Pump();
  EXPECT_EQ(E->Properties()->Images(), nullptr);
  EXPECT_EQ(E->Properties()->LargeImages(), nullptr);
  TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
  EXPECT_EQ(VI->Images, nullptr);
  EXPECT_EQ(VI->ImageRect.right - VI->ImageRect.left, 0);
  // No image is painted any more: the image's place shows the background.
  EXPECT_NE(PixelAt(E, VI->ClientRect.left + 10, (VI->ClientRect.top + VI->ClientRect.bottom) / 2), RGBOf(clRed));
}

TEST_F(ImageComboBoxTest, ChangingTheImageListRepaints) {
  TuxImageComboBox* E = NewImageCombo();
  int Changes = 0;
  E->Properties()->OnPropertiesChanged = [&Changes](TObject*) { ++Changes; };
  TBitmap B;
  B.SetSize(16, 16);
  Images->Add(&B, nullptr);
  EXPECT_GT(Changes, 0);
}

// An auto-sized editor is as high as its text needs, or as its image where
// the image is the higher: an image lower than the text leaves the height of
// an editor without images, a high image fits exactly between the borders.
TEST_F(ImageComboBoxTest, AutoSizeFitsTheTextOrTheHigherImage) {
  auto Small = NewImages(8), Large = NewImages(32);
  struct Measured {
    int Height, ClientHeight, ImageHeight;
  };
  auto Measure = [&](TCustomImageList* IL) {
    TuxImageComboBox* E = NewImageCombo(160, false);
    EXPECT_TRUE(E->AutoSize());
    E->Properties()->SetImages(IL);
    E->SetEditValue(Variant(1));
    Pump();
    TuxImageComboBoxViewInfo* VI = ViewInfoOf(E);
    Measured M{E->Height(), VI->ClientRect.bottom - VI->ClientRect.top, VI->ImageRect.bottom - VI->ImageRect.top};
    E->Free();
    Pump();
    return M;
  };
  const Measured None = Measure(nullptr), Low = Measure(Small.get()), High = Measure(Large.get());
  ASSERT_GT(None.ClientHeight, 8);
  ASSERT_LT(None.ClientHeight, 32);
  EXPECT_EQ(Low.Height, None.Height) << "an image lower than the text adds no height";
  EXPECT_EQ(Low.ImageHeight, 8);
  EXPECT_EQ(High.ImageHeight, 32) << "the high image is shown whole";
  EXPECT_EQ(High.ClientHeight, 32);
  EXPECT_EQ(High.Height, None.Height - None.ClientHeight + 32) << "the borders and the image, nothing more";
}

const char* const kImageComboFormText = R"(object ImageComboForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object ImageCombo1: TuxImageComboBox
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.DefaultImageIndex = 1
    Properties.ImageAlign = iaRight
    Properties.Items = <
      item
        Description = 'One'
        ImageIndex = 0
        Value = 1
      end
      item
        Description = 'Two'
        Tag = 7
        Value = 'two'
      end>
    Properties.MultiLineText = True
    EditValue = 'two'
    TabOrder = 0
  end
end
)";

TEST_F(ImageComboBoxTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kImageComboFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxImageComboBox*>(F->FindComponent("ImageCombo1"));
  ASSERT_NE(E, nullptr);
  TuxImageComboBoxProperties* P = E->Properties();
  EXPECT_EQ(P->DefaultImageIndex(), 1);
  EXPECT_EQ(P->ImageAlign(), iaRight);
  EXPECT_TRUE(P->MultiLineText());
  ASSERT_EQ(P->Items()->Count(), 2);
  EXPECT_EQ(P->Items()->GetItem(1)->Tag(), 7);
  EXPECT_EQ(P->Items()->GetItem(0)->ImageIndex(), 0);
  EXPECT_EQ(P->Items()->GetItem(1)->ImageIndex(), -1);
  EXPECT_EQ(VarToStr(E->EditValue()), "two");
  EXPECT_EQ(E->InnerTextEdit()->GetText(), "Two");
  EXPECT_EQ(E->ItemIndex(), 1);
  AnsiString Out = WriteComponentToText(F);
  EXPECT_EQ(Out.find("ShowDescriptions"), AnsiString::npos) << "defaults are not written";
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(ImageComboBoxTest, RegisteredWithItsTextAndFilterHelper) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxImageComboBoxProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "ImageComboBox");
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(C);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxImageComboBox::StaticClass());
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(nullptr, nullptr, Ops, false);
  EXPECT_EQ(Ops.count(), 4u);
  EXPECT_TRUE(Ops.test(fboEqual) && Ops.test(fboNotEqual) && Ops.test(fboBlanks) && Ops.test(fboNonBlanks));
  H->SupportedFilterOperators(nullptr, nullptr, Ops, true);
  EXPECT_EQ(Ops.count(), 6u);
  EXPECT_TRUE(Ops.test(fboInList) && Ops.test(fboNotInList));
  auto* P = NewObject<TuxImageComboBoxProperties>(nullptr);
  P->SetShowDescriptions(false);
  P->SetDropDownListStyle(lsEditList);
  P->SetImmediateDropDown(false);
  auto* Edit = NewObject<TuxImageComboBoxProperties>(nullptr);
  H->PrepareProperties(P, Edit, false);
  EXPECT_TRUE(P->ShowDescriptions());
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(P->ImmediateDropDown());
  EXPECT_EQ(P->GetSupportedOperations() & 0x40, 0x40);
  delete Edit;
  delete P;
}

}  // namespace

// The list dropped by F4 on the focused editor, then the window manager moves,
// sizes or minimises the form (no press reaches the program, as a drag of
// the caption would give one): the list closes rather than stay where the
// editor was; F4 on the form shown again drops it below the editor.
TEST_F(ImageComboBoxTest, TheOpenListClosesWhenTheWindowManagerMovesSizesOrMinimisesTheForm) {
  const struct {
    const char* What;
    std::function<void(BackendWindowId, const RECT&)> Act, Undo;
  } Cases[] = {
      {"moved", [&](BackendWindowId Id, const RECT& R) { hb->PlaceFromDesktop(Id, RECT{R.left + 40, R.top + 30, R.right + 40, R.bottom + 30}); },
       [&](BackendWindowId Id, const RECT& R) { hb->PlaceFromDesktop(Id, R); }},
      {"sized", [&](BackendWindowId Id, const RECT& R) { hb->PlaceFromDesktop(Id, RECT{R.left, R.top, R.right + 50, R.bottom + 20}); },
       [&](BackendWindowId Id, const RECT& R) { hb->PlaceFromDesktop(Id, R); }},
      {"minimised", [&](BackendWindowId Id, const RECT&) { hb->MinimizeFromDesktop(Id, true); },
       [&](BackendWindowId Id, const RECT&) { hb->MinimizeFromDesktop(Id, false); }},
  };
  TuxImageComboBox* E = NewImageCombo();
  E->SetEditValue(Variant(1));
  E->SetFocus();
  Pump();
  const auto Id = reinterpret_cast<BackendWindowId>(Form->Handle());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    RECT Was;
    GetWindowRect(Form->Handle(), &Was);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    const HWND List = E->PopupWindow()->Handle();
    C.Act(Id, Was);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_FALSE(IsWindowVisible(List));
    C.Undo(Id, Was);
    Pump();
    if (!E->Focused()) {
      E->SetFocus();
      Pump();
    }
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    RECT L, Ed;
    GetWindowRect(E->PopupWindow()->Handle(), &L);
    GetWindowRect(E->Handle(), &Ed);
    EXPECT_EQ(L.top, Ed.bottom);
    EXPECT_EQ(L.left, Ed.left);
    Press(VK_ESCAPE);
    ASSERT_FALSE(E->DroppedDown());
  }
}
