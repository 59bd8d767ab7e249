// The check list box on real headless windows: toggling by space, mouse and
// double click, grayed states against the value format, the edit value in
// each format (bad values refused with the old value kept), data binding,
// sorting, items streamed through a window description, and its look.
#include "editors_more/uxchecklistbox.h"

#include <gtest/gtest.h>

#include "platform/rtl/strings.h"

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditpaintutils.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/imglist.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/locale.h"
#include "platform/win/system.h"

namespace {

// 中文, 小说, 章节, 人物
const char* const kTexts[] = {"\xD6\xD0\xCE\xC4", "\xD0\xA1\xCB\xB5", "\xD5\xC2\xBD\xDA", "\xC8\xCB\xCE\xEF"};

// A binding with a stored value, as a data field would give it.
class TStoredBinding : public TuxDataBinding {
  // Stands in for a data field: reading the value hands out Stored, storing overwrites it, so a
  // test can play both the data source and the place the edit result is written to.
  PV_CLASS(TStoredBinding, TuxDataBinding)
 public:
  using TuxDataBinding::TuxDataBinding;
  void GetBoundValue(Variant& V) override { V = Stored; }
  void SetStoredValue(const Variant& V) override { Stored = V; }
  // False means the data may not be edited; a test sets Refuse to see that a toggle is then
  // dropped.
  bool Modify() override { return !Refuse; }
  Variant Stored;
  bool Refuse = false;
};

// Replaces the binding class so that a test can reach the stored value directly, without any data
// set behind the control.
class TBoundCheckListBox : public TuxCheckListBox {
  PV_CLASS(TBoundCheckListBox, TuxCheckListBox)
 public:
  using TuxCheckListBox::TuxCheckListBox;
  // The captureless lambda converts to the factory type the control expects. The binding it makes
  // decides what Binding() may cast to, so change the two together.
  TuxDataBindingClass GetDataBindingClass() override {
    return [](TComponent* O, TComponent* D) -> TuxDataBinding* { return new TStoredBinding(O, D); };
  }
  // The static cast holds because GetDataBindingClass above makes a TStoredBinding and nothing
  // else.
  TStoredBinding* Binding() const { return static_cast<TStoredBinding*>(DataBinding()); }
};

// Builds lists on the base fixture's Form, records their check events in Log, and turns item
// indices into screen points for the simulated mouse.
class CheckListBox : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // Makes a list with the four texts as items 0 to 3, all unchecked and in the default integer
  // format. T lets the binding tests use their own subclass. Many expected values below depend on
  // this item order.
  template <class T = TuxCheckListBox>
  T* NewList(int X, int Y, int W = 121, int H = 97) {
    auto* L = NewObject<T>(Form);
    L->SetBounds(X, Y, W, H);
    L->SetParent(Form);
    for (const char* S : kTexts) L->CheckItems()->Add()->SetText(S);
    // Hooked up after the items are added, so that Log starts with the first change a test makes.
    L->SetOnClickCheck(TuxClickCheckEvent(this, &CheckListBox::ClickCheck));
    Pump();
    return L;
  }
  // Writes one entry per event as index, old state and new state: item 1 going from unchecked to
  // checked gives "1:0>1".
  void ClickCheck(TObject*, int Index, TuxCheckBoxState Prev, TuxCheckBoxState New) {
    Log.push_back(IntToStr(Index) + ":" + IntToStr(Prev) + ">" + IntToStr(New));
  }
  // The centre of an item's square. The mouse calls take screen coordinates, while GetCheckRect
  // answers in the inner list's client coordinates.
  TPoint SquareOf(TuxCheckListBox* L, int Index) {
    const TRect R = L->InnerCheckListBox()->GetCheckRect(Index);
    return L->InnerCheckListBox()->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  // A point 10 pixels into the item's text, clear of the square, for clicks that should count as
  // clicks on the text.
  TPoint TextOf(TuxCheckListBox* L, int Index) {
    const TRect R = L->InnerCheckListBox()->ItemRect(Index);
    return L->InnerCheckListBox()->ClientToScreen({R.left + L->TextOffset() + 10, (R.top + R.bottom) / 2});
  }
  // Reads the states from the items and not from the edit value, so that a test can check the two
  // against each other.
  static TuxCheckStates States(TuxCheckListBox* L) {
    TuxCheckStates S;
    for (int I = 0; I < L->CheckItems()->Count(); ++I) S.push_back(L->CheckItems()->GetItem(I)->State());
    return S;
  }
  std::vector<AnsiString> Log;
};

// Short names that keep the state tables readable. In the log and the states string they appear as
// 0, 1 and 2.
const TuxCheckBoxState Un = cbsUnchecked, Ch = cbsChecked, Gr = cbsGrayed;

TEST_F(CheckListBox, SpaceAndArrowsToggleTheSelectedItem) {
  TuxCheckListBox* L = NewList(10, 10);
  L->SetFocus();
  Pump();
  hb->Key(VK_DOWN);
  Pump();
  hb->Key(VK_SPACE);
  Pump();
  ASSERT_GE(L->ItemIndex(), 0);
  // Which item the first Down key lands on is left open; the rest of the test counts from this
  // index.
  const int First = L->ItemIndex();
  hb->Key(VK_DOWN);
  Pump();
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(L->ItemIndex(), First + 1);
  TuxCheckStates Expected(4, Un);
  Expected[size_t(First)] = Expected[size_t(First) + 1] = Ch;
  EXPECT_EQ(States(L), Expected);
  EXPECT_EQ(L->EditValue().AsInt64(), (1 << First) | (1 << (First + 1)));
  EXPECT_EQ(VarType(L->EditValue()), varInt64);
  // a disabled item ignores space
  L->CheckItems()->GetItem(First + 1)->SetEnabled(false);
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(States(L), Expected);
  // Still two entries from the two earlier toggles: the ignored space must not raise the event
  // either.
  EXPECT_EQ(Log.size(), 2u);
}

// The integer format holds the first 64 items: a user checking the last item
// of a longer list keeps that check on screen, and the value leaves it out.
TEST_F(CheckListBox, IntegerFormatLeavesOutItemsFromSixtyFourOn) {
  // The counts sit on both sides of the limit: with 63 and 64 items the last one still has a bit,
  // with 65 and 70 it has none.
  for (int Count : {63, 64, 65, 70}) {
    SCOPED_TRACE(Count);
    TuxCheckListBox* L = NewList(10, 10);
    L->Clear();
    for (int I = 0; I < Count; ++I) L->CheckItems()->Add()->SetText(IntToStr(I));
    L->SetFocus();
    Pump();
    // Home and space check the first item, End and space the last.
    for (unsigned K : {unsigned(VK_HOME), unsigned(VK_SPACE), unsigned(VK_END), unsigned(VK_SPACE)}) {
      hb->Key(K);
      Pump();
    }
    ASSERT_EQ(L->ItemIndex(), Count - 1);
    TuxCheckStates Expected(size_t(Count), Un);
    Expected.front() = Expected.back() = Ch;
    EXPECT_EQ(States(L), Expected);
    // With 64 items the last bit is 1 << 63, the sign bit of the signed value, hence the unsigned
    // comparison. With 65 items the last check adds nothing and the value is just 1.
    const unsigned long long Last = Count <= 64 ? 1ull << (Count - 1) : 0ull;
    EXPECT_EQ(static_cast<unsigned long long>(L->EditValue().AsInt64()), Last | 1ull);
    // the value read back checks the items it holds and no others
    L->SetEditValue(L->EditValue());
    // Reading the value back resets every item from it, so a check that had no bit is lost here,
    // though it was on screen a moment ago.
    if (Count > 64) Expected.back() = Un;
    EXPECT_EQ(States(L), Expected);
    // The next round puts its own list in the same place, so this one has to go first.
    delete L;
    Pump();
  }
}

TEST_F(CheckListBox, MouseTogglesOnTheSquare) {
  TuxCheckListBox* L = NewList(10, 10);
  // press and release on the same square
  TPoint P = SquareOf(L, 1);
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  Pump();
  // The press only notes the square; the state changes on the release, provided it comes over the
  // same square.
  EXPECT_EQ(L->InnerCheckListBox()->PressedCheck(), 1);
  EXPECT_EQ(States(L)[1], Un);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(States(L)[1], Ch);
  EXPECT_EQ(Log, (std::vector<AnsiString>{"1:0>1"}));
  // pressed on one square and released elsewhere does nothing
  hb->AdvanceClock(1000);
  const TPoint Q = SquareOf(L, 2);
  hb->MouseDown(P.x, P.y);
  Pump();
  hb->MouseMove(Q.x, Q.y);
  hb->MouseUp(Q.x, Q.y);
  Pump();
  // Neither square changed: item 1 keeps the check from the first click and item 2 stays
  // unchecked.
  EXPECT_EQ(States(L), (TuxCheckStates{Un, Ch, Un, Un}));
  // clicking the text only selects
  hb->AdvanceClock(1000);
  const TPoint T = TextOf(L, 3);
  hb->Click(T.x, T.y);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 3);
  EXPECT_EQ(States(L)[3], Un);
  // a double click on the text toggles
  hb->AdvanceClock(1000);
  hb->DoubleClick(T.x, T.y);
  Pump();
  EXPECT_EQ(States(L)[3], Ch);
  L->SetAllowDblClickToggle(false);
  // Moving the clock on separates this from the previous clicks, so that they are not joined into
  // one longer click sequence.
  hb->AdvanceClock(1000);
  hb->DoubleClick(T.x, T.y);
  Pump();
  EXPECT_EQ(States(L)[3], Ch);
  // a disabled item ignores clicks and double clicks
  L->CheckItems()->GetItem(0)->SetEnabled(false);
  // Double click toggling is switched on again, so that being disabled is the one thing left to
  // stop the double click below.
  L->SetAllowDblClickToggle(true);
  hb->AdvanceClock(1000);
  P = SquareOf(L, 0);
  hb->Click(P.x, P.y);
  hb->AdvanceClock(1000);
  const TPoint T0 = TextOf(L, 0);
  hb->DoubleClick(T0.x, T0.y);
  Pump();
  EXPECT_EQ(States(L)[0], Un);
}

// A square pressed with the mouse looks pressed while the pointer stays over
// it; dragged away it looks as it did before the press, and back over it,
// pressed again. Released over it, it toggles.
TEST_F(CheckListBox, APressedSquareLooksPressedOnlyWhileThePointerIsOverIt) {
  TuxCheckListBox* L = NewList(10, 10);
  L->Style()->GetLookAndFeel()->SetKind(lfUltraFlat);  // a face colour by button state
  Pump();
  TuxCustomInnerCheckListBox* In = L->InnerCheckListBox();
  const TRect Box = In->GetCheckRect(1);
  // Samples one pixel inside the square near its lower left corner. It has to miss the check mark,
  // because the last expectation reads the face colour while the item is checked.
  auto Face = [&] { return RGBOf(PixelAt(In, Box.left + 3, Box.bottom - 3)); };
  const TColor Normal = Face();
  // Makes sure the square starts out neither hot nor pressed; otherwise the comparisons with
  // Normal would prove nothing.
  ASSERT_EQ(Normal, RGBOf(clWindow));
  const TPoint P = SquareOf(L, 1), Away = TextOf(L, 1);
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  Pump();
  const TColor Pressed = Face();
  EXPECT_EQ(Pressed, RGBOf(uxGetUltraFlatButtonColor(true, false)));
  // The button is still down here: the press stays pending, and only its look goes while the
  // pointer is away.
  hb->MouseMove(Away.x + 20, Away.y);
  Pump();
  EXPECT_EQ(Face(), Normal);
  EXPECT_EQ(States(L)[1], Un);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(Face(), Pressed);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(States(L)[1], Ch);
  EXPECT_EQ(Face(), RGBOf(uxGetUltraFlatButtonColor(false, false)));  // hot again, under the pointer
}

TEST_F(CheckListBox, PartlyVisibleItemTogglesOnThePress) {
  TuxCheckListBox* L = NewList(10, 10);
  // The height set below leaves room for three whole rows and about half of the fourth. With rows
  // of 16 pixels it is 48 + 8 + 4 = 60.
  const int H = L->InnerCheckListBox()->ItemHeight();
  // the fourth item shows only partly
  L->SetBounds(10, 10, 121, 3 * H + H / 2 + 4);
  Pump();
  ASSERT_GT(L->InnerCheckListBox()->ItemRect(3).bottom, L->InnerCheckListBox()->ClientHeight());
  TRect R = L->InnerCheckListBox()->GetCheckRect(3);
  // The square may reach below the client area, so its bottom is cut to the visible part before
  // taking the middle. Otherwise the click could fall outside the window.
  const int Bottom = std::min<int>(R.bottom, L->InnerCheckListBox()->ClientHeight());
  const TPoint P = L->InnerCheckListBox()->ClientToScreen({(R.left + R.right) / 2, (R.top + Bottom) / 2});
  hb->MouseDown(P.x, P.y);
  Pump();
  // Unlike a fully visible item, this one is already toggled by the press, before any release.
  EXPECT_EQ(States(L)[3], Ch);
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(States(L)[3], Ch);  // once only
}

TEST_F(CheckListBox, GrayedStatesFollowTheFormat) {
  TuxCheckListBox* L = NewList(10, 10);
  // Allowing grayed is not enough by itself: the value format must also be able to hold the state.
  L->SetAllowGrayed(true);
  // the integer format holds no grayed state: it is skipped and refused
  L->InnerCheckListBox()->Toggle(0);
  EXPECT_EQ(States(L)[0], Ch);
  // The refusal is silent: no exception, the item simply stays unchecked.
  L->CheckItems()->GetItem(1)->SetState(cbsGrayed);
  EXPECT_EQ(States(L)[1], Un);
  // the states string cycles through it
  L->SetEditValueFormat(cvfStatesString);
  // A change of format rewrites the current states in the new one. Item 0 is checked, so its digit
  // is 1 and the others are 0.
  EXPECT_EQ(VarToStr(L->EditValue()), "1000");
  // One full cycle of item 1: unchecked to grayed (2), to checked (1), and back to unchecked (0).
  for (const char* Expected : {"1200", "1100", "1000"}) {
    L->InnerCheckListBox()->Toggle(1);
    EXPECT_EQ(VarToStr(L->EditValue()), Expected);
  }
  // One toggle leaves item 1 grayed and two leave item 2 checked, which gives "1210" together with
  // item 0.
  L->InnerCheckListBox()->Toggle(1);
  L->InnerCheckListBox()->Toggle(2);
  L->InnerCheckListBox()->Toggle(2);
  EXPECT_EQ(VarToStr(L->EditValue()), "1210");
  // back to the integer format: the grayed item becomes unchecked
  L->SetEditValueFormat(cvfInteger);
  EXPECT_EQ(States(L), (TuxCheckStates{Ch, Un, Ch, Un}));
  // Items 0 and 2 remain checked: 1 + 4 = 5.
  EXPECT_EQ(L->EditValue().AsInt64(), 5);
}

TEST_F(CheckListBox, EditValueInEachFormatAndBadValuesKeepTheOld) {
  TuxCheckListBox* L = NewList(10, 10);
  // Value and States describe the same checks; Bad cannot be read in that format. Captions and
  // indices list grayed items before the ";" and checked ones after it. A caption is preceded by
  // its length in bytes, so two Chinese characters count as 4. The integer 9 is 1 + 8, items 0 and
  // 3.
  struct Case {
    TuxCheckStatesValueFormat Format;
    Variant Value, Bad;
    TuxCheckStates States;
  } Cases[] = {
      {cvfCaptions, Variant(AnsiString("4:") + kTexts[0] + ";4:" + kTexts[3]), Variant("4:\xB0\xA1\xB0\xA1"),
       {Gr, Un, Un, Ch}},
      {cvfIndices, Variant("1;2"), Variant("7"), {Un, Gr, Ch, Un}},
      {cvfInteger, Variant(static_cast<long long>(9)), Variant("nine"), {Ch, Un, Un, Ch}},
      {cvfStatesString, Variant("0210"), Variant("0x"), {Un, Gr, Ch, Un}},
  };
  for (const Case& K : Cases) {
    // The format comes first, because a value is decoded by the format in force when it is set.
    L->SetEditValueFormat(K.Format);
    L->SetEditValue(K.Value);
    EXPECT_EQ(States(L), K.States) << K.Format;
    try {
      L->SetEditValue(K.Bad);
      ADD_FAILURE() << "accepted " << VarToStr(K.Bad);
    } catch (const EuxCheckStatesError& E) {
      // The message must name the refused value, so that the user can tell which one it was.
      EXPECT_NE(AnsiString(E.Message).find(VarToStr(K.Bad)), AnsiString::npos) << E.Message;
    }
    EXPECT_EQ(VarToStr(L->EditValue()), VarToStr(K.Value)) << K.Format;
    EXPECT_EQ(States(L), K.States) << K.Format;
    // the user's change writes the value back in the format
    L->InnerCheckListBox()->Toggle(3);
    TuxCheckStates After = K.States;
    // Grayed is not allowed on this list, so a toggle of item 3 just swaps checked and unchecked.
    After[3] = After[3] == Ch ? Un : Ch;
    EXPECT_EQ(States(L), After);
    Variant Expected;
    uxCheckStatesToValue(After, L->CheckItems(), K.Format, Expected);
    EXPECT_EQ(VarToStr(L->EditValue()), VarToStr(Expected));
    // Empties the value before the next round changes the format, so that each format starts from
    // no checks.
    L->SetEditValue(Null());
  }
}

TEST_F(CheckListBox, BoundInEachFormat) {
  auto* L = NewList<TBoundCheckListBox>(10, 10);
  struct Case {
    TuxCheckStatesValueFormat Format;
    Variant Stored;
    TuxCheckStates States;
  } Cases[] = {
      {cvfCaptions, Variant(AnsiString(";4:") + kTexts[1]), {Un, Ch, Un, Un}},
      {cvfIndices, Variant("0,2"), {Gr, Un, Gr, Un}},
      {cvfInteger, Variant("12"), {Un, Un, Ch, Ch}},
      {cvfStatesString, Variant("2001"), {Gr, Un, Un, Ch}},
  };
  for (const Case& K : Cases) {
    L->SetEditValueFormat(K.Format);
    // The value is placed in the binding first; DataChange then pulls it into the list, and
    // UpdateData below pushes the toggled states back out.
    L->Binding()->Stored = K.Stored;
    L->DataChange();
    EXPECT_EQ(States(L), K.States) << K.Format;
    L->InnerCheckListBox()->Toggle(0);
    L->UpdateData();
    TuxCheckStates After = K.States;
    // Item 0 is grayed or unchecked in these cases, and a toggle makes it checked either way,
    // since grayed is not allowed here.
    After[0] = After[0] == Ch ? Un : Ch;
    Variant Expected;
    uxCheckStatesToValue(After, L->CheckItems(), K.Format, Expected);
    // Compared as text, because the integer case starts from the string "12" while the list writes
    // back a number. Items 2 and 3 give 4 + 8 = 12, and checking item 0 makes it 13.
    EXPECT_EQ(VarToStr(L->Binding()->Stored), VarToStr(Expected)) << K.Format;
  }
  // a binding that refuses editing keeps the checks of the focused list
  L->SetFocus();
  Pump();
  L->Binding()->Refuse = true;
  const TuxCheckStates Before = States(L);
  // Toggle asks the binding for leave to edit; with Modify answering false the item must not
  // change at all.
  L->InnerCheckListBox()->Toggle(1);
  EXPECT_EQ(States(L), Before);
  // without checks the selected text is the value
  L->Binding()->Refuse = false;
  // From here on the value is the text of the selected item and the check formats play no part:
  // stored text selects an item, and a new selection is stored as its text.
  L->SetShowChecks(false);
  L->Binding()->Stored = Variant(kTexts[2]);
  L->DataChange();
  EXPECT_EQ(L->ItemIndex(), 2);
  L->SetItemIndex(3);
  L->UpdateData();
  EXPECT_EQ(VarToStr(L->Binding()->Stored), kTexts[3]);
}

// A data source holding something that is no list of states in the list's
// format: the record is shown with every item unchecked, the value kept as
// the data gave it, and nothing is raised out of the data change.
TEST_F(CheckListBox, AStoredValueThatIsNoListOfStatesShowsEveryItemUnchecked) {
  auto* L = NewList<TBoundCheckListBox>(10, 10);
  struct Case {
    TuxCheckStatesValueFormat Format;
    Variant Good, Bad;
  } Cases[] = {
      {cvfCaptions, Variant(AnsiString(";4:") + kTexts[1]), Variant("4:\xB0\xA1\xB0\xA1")},
      {cvfIndices, Variant("0,2"), Variant("7")},
      {cvfInteger, Variant("12"), Variant("twelve")},
      {cvfStatesString, Variant("2001"), Variant("20x1")},
  };
  for (const Case& K : Cases) {
    L->SetEditValueFormat(K.Format);
    L->Binding()->Stored = K.Good;
    L->Binding()->NotifyDataChange(nullptr, nullptr);
    // The good value has to check something first, or the unchecked list after the bad value would
    // prove nothing.
    ASSERT_NE(States(L), TuxCheckStates(4, Un)) << K.Format;
    L->Binding()->Stored = K.Bad;
    EXPECT_NO_THROW(L->Binding()->NotifyDataChange(nullptr, nullptr)) << K.Format;
    EXPECT_EQ(States(L), TuxCheckStates(4, Un)) << K.Format;
    // The unreadable value stays as the edit value, so that merely showing a record does not
    // replace its data.
    EXPECT_EQ(VarToStr(L->EditValue()), VarToStr(K.Bad)) << K.Format;
  }
  // the squares on screen follow
  L->SetEditValueFormat(cvfStatesString);
  L->Binding()->Stored = Variant("1111");
  L->Binding()->NotifyDataChange(nullptr, nullptr);
  Pump();
  const TRect Box = L->InnerCheckListBox()->GetCheckRect(0);
  // Copies every pixel of item 0's square, so that any change in how it is drawn shows up in the
  // comparison.
  auto Square = [&] {
    std::vector<TColor> V;
    for (int Y = Box.top; Y < Box.bottom; ++Y)
      for (int X = Box.left; X < Box.right; ++X) V.push_back(PixelAt(L->InnerCheckListBox(), X, Y));
    return V;
  };
  const std::vector<TColor> Checked = Square();
  // The first character alone would check item 0. The text is refused as a whole, so the square
  // must still be drawn unchecked.
  L->Binding()->Stored = Variant("1x");
  L->Binding()->NotifyDataChange(nullptr, nullptr);
  Pump();
  EXPECT_NE(Square(), Checked);
  // Going through all unchecked to all checked again shows that good values are drawn properly
  // after a bad one.
  L->Binding()->Stored = Variant("0000");
  L->Binding()->NotifyDataChange(nullptr, nullptr);
  L->Binding()->Stored = Variant("1111");
  L->Binding()->NotifyDataChange(nullptr, nullptr);
  Pump();
  EXPECT_EQ(Square(), Checked);
}

TEST_F(CheckListBox, ImagesTakeTheirRoomAndLeaveWithTheirList) {
  TuxCheckListBox* L = NewList(10, 10);
  // The measures without images, against which the room taken and later given back is counted.
  const int PlainOffset = L->TextOffset(), PlainHeight = L->InnerCheckListBox()->ItemHeight();
  auto* Images = new TImageList(Form);
  Images->SetSize(24, 24);
  L->SetImages(Images);
  // An image takes its own width and a gap of 2 pixels: 26 for this size.
  EXPECT_EQ(L->TextOffset(), PlainOffset + 24 + 2);
  // A row grows only if the image with its 2 pixels is taller than the plain row.
  EXPECT_EQ(L->InnerCheckListBox()->ItemHeight(), std::max(PlainHeight, 24 + 2));
  // images before the squares by default, after them on request
  const TRect Before = L->InnerCheckListBox()->GetCheckRect(0);
  L->SetImageLayout(ilAfterChecks);
  // With the image moved behind it, the square shifts left by the same 26 pixels.
  EXPECT_EQ(L->InnerCheckListBox()->GetCheckRect(0).left, Before.left - 24 - 2);
  EXPECT_EQ(L->InnerCheckListBox()->GetImageRect(0).left, L->InnerCheckListBox()->GetCheckRect(0).right + 2);
  // the list's own change is followed
  Images->SetSize(30, 30);
  // Nothing was called on the check list box in between: it learns of the new size from the image
  // list.
  EXPECT_EQ(L->TextOffset(), PlainOffset + 30 + 2);
  delete Images;
  // Deleting the image list must clear the reference to it, and the offset and row height return
  // to the plain ones.
  EXPECT_EQ(L->Images(), nullptr);
  EXPECT_EQ(L->TextOffset(), PlainOffset);
  EXPECT_EQ(L->InnerCheckListBox()->ItemHeight(), PlainHeight);
}

TEST_F(CheckListBox, ValidEditValues) {
  TuxCheckListBox* L = NewList(10, 10);
  // The format settings are shared by the whole program, so they are saved here and put back at
  // the end. The checks in between are EXPECT, which does not leave the test early and skip the
  // restoring.
  TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = '.';
  struct Case {
    // AllowEmpty matters for Null alone: an empty string is refused even with it set. Spaces
    // around a number are accepted, while "1e999" fails as too large for a double.
    Variant Value;
    bool AllowEmpty, Valid;
  } Cases[] = {
      {Variant("123"), false, true},     {Variant("  -12.5 "), false, true}, {Null(), true, true},
      {Null(), false, false},            {Variant("1-2"), false, false},     {Variant("1.2.3"), false, false},
      {Variant(""), true, false},        {Variant(2.5), false, true},        {Variant("-"), false, false},
      {Variant("1e999"), false, false},
  };
  for (const Case& K : Cases) EXPECT_EQ(L->IsValidEditValue(K.Value, K.AllowEmpty), K.Valid) << VarToStr(K.Value);
  FormatSettings() = Saved;
}

TEST_F(CheckListBox, SortedKeepsEachItemsState) {
  TuxCheckListBox* L = NewList(10, 10);
  L->SetEditValueFormat(cvfCaptions);
  // Checked before sorting, so that the state has to travel with its item from place 0 to place 3.
  L->CheckItems()->GetItem(0)->SetChecked(true);  // 中文
  L->SetCheckSorted(true);
  // pinyin order: 人物, 小说, 章节, 中文
  std::vector<AnsiString> Texts;
  for (int I = 0; I < 4; ++I) Texts.push_back(L->CheckItems()->GetItem(I)->Text());
  EXPECT_EQ(Texts, (std::vector<AnsiString>{kTexts[3], kTexts[1], kTexts[2], kTexts[0]}));
  // The plain list of strings must be reordered along with the check items.
  EXPECT_EQ(L->Items()->Get(3), kTexts[0]);
  EXPECT_EQ(States(L), (TuxCheckStates{Un, Un, Un, Ch}));
  // No item is grayed, so the part before the ";" is empty.
  EXPECT_EQ(VarToStr(L->EditValue()), AnsiString(";4:") + kTexts[0]);
  // a renamed item moves to its place
  L->CheckItems()->GetItem(3)->SetText("A");
  // "A" sorts before the Chinese texts, so the renamed item goes from the last place to the first
  // and takes its check along.
  EXPECT_EQ(L->CheckItems()->GetItem(0)->Text(), "A");
  EXPECT_TRUE(L->CheckItems()->GetItem(0)->Checked());
  EXPECT_EQ(L->Items()->Get(0), "A");
  // The search ignores letter case.
  EXPECT_EQ(L->CheckItems()->IndexOf("a"), 0);
}

TEST_F(CheckListBox, ItemsTravelThroughAWindowDescription) {
  auto* L = NewList(10, 10);
  L->SetName("List1");
  // Set before the item is grayed below, since the integer format would refuse that state.
  L->SetEditValueFormat(cvfCaptions);
  L->SetAllowGrayed(true);
  L->CheckItems()->GetItem(1)->SetState(cbsGrayed);
  L->CheckItems()->GetItem(2)->SetChecked(true);
  L->CheckItems()->GetItem(3)->SetEnabled(false);
  L->CheckItems()->GetItem(3)->SetTag(7);
  L->CheckItems()->GetItem(3)->SetImageIndex(2);
  Form->SetName("CheckListForm1");
  const AnsiString Text = WriteComponentToText(Form);
  EXPECT_NE(Text.find("EditValueFormat = cvfCaptions"), AnsiString::npos) << Text;
  EXPECT_NE(Text.find(kTexts[3]), AnsiString::npos) << Text;
  // ListStyle is not part of what a check list box writes.
  EXPECT_EQ(Text.find("ListStyle"), AnsiString::npos) << Text;
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* R = dynamic_cast<TuxCheckListBox*>(F->FindComponent("List1"));
  ASSERT_TRUE(R);
  ASSERT_EQ(R->CheckItems()->Count(), 4);
  for (int I = 0; I < 4; ++I) {
    TuxCheckListBoxItem* A = L->CheckItems()->GetItem(I);
    TuxCheckListBoxItem* B = R->CheckItems()->GetItem(I);
    EXPECT_EQ(B->Text(), A->Text());
    // Text, state, enabled, tag and image index are compared item by item; items 1, 2 and 3 each
    // carry something other than the defaults.
    EXPECT_EQ(B->State(), A->State());
    EXPECT_EQ(B->Enabled(), A->Enabled());
    EXPECT_EQ(B->Tag(), A->Tag());
    EXPECT_EQ(B->ImageIndex(), A->ImageIndex());
  }
  EXPECT_EQ(VarToStr(R->EditValue()), VarToStr(L->EditValue()));
  EXPECT_EQ(R->Items()->GetCount(), 4);
  // Writing the window that was read, reading that text and writing it again must give the same
  // text, so repeated saving changes nothing.
  const AnsiString Second = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Second, nullptr));
  EXPECT_EQ(WriteComponentToText(Again.get()), Second);
}

// Each look and feel with a checked, a grayed, a hot and a disabled item.
TEST_F(CheckListBox, LooksInEachLookAndFeel) {
  hb->MouseMove(0, 0);  // no box is hot by chance
  Pump();
  const TuxLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  std::vector<TuxCheckListBox*> Lists;
  // The lists stand side by side, 130 pixels apart and 124 wide; the last ends at 400 + 124 = 524,
  // inside the 540 pixels captured below.
  for (int K = 0; K < 4; ++K) {
    TuxCheckListBox* L = NewList(10 + K * 130, 10, 124, 90);
    L->Style()->GetLookAndFeel()->SetKind(Kinds[K]);
    // The format has to come before the value: "1200" needs one that can hold the grayed second
    // item.
    L->SetEditValueFormat(cvfStatesString);
    L->SetAllowGrayed(true);
    L->SetEditValue(Variant("1200"));
    L->CheckItems()->Add()->SetText("\xBD\xFB\xD3\xC3");  // 禁用
    L->CheckItems()->GetItem(4)->SetEnabled(false);
    L->SetItemIndex(1);
    Lists.push_back(L);
  }
  // One list has the focus, so the picture holds focused and unfocused selections.
  Lists[1]->SetFocus();
  Pump();
  // The pointer visits item 3 of each list in turn and stays on the last one for the picture.
  for (TuxCheckListBox* L : Lists) {
    const TPoint P = SquareOf(L, 3);
    hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_EQ(L->InnerCheckListBox()->HotCheck(), 3);
  }
  // Paints whatever is still pending before the screen is captured.
  UpdateWindow(Form->Handle());
  Pump();
  const TPoint O = Form->ClientToScreen({0, 0});
  RECT R{O.x, O.y, O.x + 540, O.y + 110};
  TRawImage Shot{};
  Shot.Width = R.right - R.left;
  Shot.Height = R.bottom - R.top;
  Shot.Pixels = hb->ComposeScreen(R);
  // The picture is compared with a stored reference, so a deliberate change to the drawing of any
  // of the four looks needs a new reference picture.
  EXPECT_TRUE(MatchesReference(Shot, "editors_more/tests/ref", "checklistbox_lookandfeels"));
}

}  // namespace
