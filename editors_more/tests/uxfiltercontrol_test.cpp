// The filter builder on a real window of the headless backend, linked to a
// small component with three items: rows built from criteria and criteria
// built from rows (round trips), the refusal of incomplete or invalid rows,
// row editing, and the layout, hit test, scrolling and painting of the rows.
#include <gtest/gtest.h>

#include <functional>

#include "data/uxvariants.h"
#include "editors_more/tests/filtercontroltest.h"
#include "framework/tests/uxstandintheme.h"
#include "editors_more/uxcheckbox.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxspinedit.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/stringlist.h"

namespace uxfiltercontrol_test {

// ---- rows <-> criteria ----

struct RoundTripCase {
  // Also the suffix of the generated test name, so it must be unique among the cases and made of
  // letters, digits or underscores, as gtest requires.
  const char* Name;
  // Called in the test body on criteria that start empty. The lambdas capture nothing, so they can
  // be built at static initialisation, before a fixture exists.
  std::function<void(TuxFilterControlCriteria&)> Fill;
  int Rows;  // including the root
};

// The fixture already derives from gtest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FilterControlRoundTrip : public FilterControlTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FilterControlRoundTrip, CriteriaToRowsAndBackAreEqual) {
  TuxFilterControlCriteria Source;
  GetParam().Fill(Source);
  Load(Source);
  // Checked before the criteria are built again, so a wrong row count is reported as a loading
  // error and not blamed on BuildCriteria.
  EXPECT_EQ(FC->RowCount(), GetParam().Rows);
  FC->BuildCriteria();
  EXPECT_TRUE(FC->Criteria()->EqualsCriteria(&Source))
      << FC->Criteria()->DisplayText() << " <> " << Source.DisplayText();
}

// A group takes one row of its own, like a condition, and the root counts too. The lambda after
// the cases names each test by its Name in place of a running number.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterControlRoundTrip,
    ::testing::Values(
        RoundTripCase{"Empty", [](TuxFilterControlCriteria&) {}, 1},
        RoundTripCase{"EqualsNumber",
                      [](TuxFilterControlCriteria& C) { C.AddItem(nullptr, LinkOf(102), fckEqual, 25, "25"); }, 2},
        RoundTripCase{"LikeChinese",
                      [](TuxFilterControlCriteria& C) { C.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang); }, 2},
        RoundTripCase{"NotGroupWithBetween",
                      [](TuxFilterControlCriteria& C) {
                        // Four rows: the root, the like condition, the NOT AND group and the
                        // between condition inside it. A null parent puts a condition directly
                        // under the root.
                        C.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
                        auto* G = C.Root()->AddItemList(fgoNotAnd);
                        C.AddItem(G, LinkOf(102), fckBetween, uxMakeVarArray2(20, 30), "20;30");
                      },
                      4},
        RoundTripCase{"OrRootNestedNotOr",
                      [](TuxFilterControlCriteria& C) {
                        // Neither the root nor the outer group uses AND here, so a builder that
                        // fell back to a default group operator would fail the comparison. Five
                        // rows: root, outer group, its condition, inner group, its condition.
                        C.Root()->SetBoolOperatorKind(fgoOr);
                        auto* G = C.Root()->AddItemList(fgoNotOr);
                        C.AddItem(G, LinkOf(102), fckLess, 3, "3");
                        auto* G2 = G->AddItemList(fgoAnd);
                        C.AddItem(G2, LinkOf(101), fckNotEqual, "a", "a");
                      },
                      5},
        RoundTripCase{"InList",
                      [](TuxFilterControlCriteria& C) {
                        // The value of an in-list condition is an array Variant, begun with one
                        // element and grown by appending. The display text holds the same values
                        // joined by semicolons.
                        Variant V = uxMakeVarArray1(1);
                        uxVarArrayAppend(V, 2);
                        uxVarArrayAppend(V, 3);
                        C.AddItem(nullptr, LinkOf(102), fckInList, V, "1;2;3");
                      },
                      2},
        RoundTripCase{"NotInListKeepsNegation",
                      [](TuxFilterControlCriteria& C) {
                        Variant V = uxMakeVarArray1(kName);
                        uxVarArrayAppend(V, kOrder);
                        C.AddItem(nullptr, LinkOf(101), fckNotInList, V, AnsiString(kName) + ";" + kOrder);
                      },
                      2},
        RoundTripCase{"NotBetweenAndNotLike",
                      [](TuxFilterControlCriteria& C) {
                        C.AddItem(nullptr, LinkOf(102), fckNotBetween, uxMakeVarArray2(1, 9), "1;9");
                        C.AddItem(nullptr, LinkOf(101), fckNotLike, kWang, kWang);
                      },
                      3},
        RoundTripCase{"BlankAndNotBlank",
                      [](TuxFilterControlCriteria& C) {
                        // A comparison with Null stands for the blank operators: an equal with
                        // Null is shown as "is blank". On the way back the row has to turn into
                        // fckEqual or fckNotEqual with Null again, or the criteria would differ.
                        C.AddItem(nullptr, LinkOf(101), fckEqual, Null(), "blank");
                        C.AddItem(nullptr, LinkOf(102), fckNotEqual, Null(), "blank");
                      },
                      3},
        RoundTripCase{"DateRange",
                      [](TuxFilterControlCriteria& C) { C.AddItem(nullptr, LinkOf(103), fckToday, Null(), "blank"); }, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FilterControlTest, RowsShowOperatorsAndValuesOfTheCriteria) {
  TuxFilterControlCriteria Source;
  Source.AddItem(nullptr, LinkOf(101), fckEqual, Null(), "blank");
  Variant V = uxMakeVarArray1(1);
  uxVarArrayAppend(V, 2);
  uxVarArrayAppend(V, 3);
  // The display text is split at the semicolons and the blanks around each part are dropped, so "
  // two " arrives as "two". The values themselves come from the array, not from the text.
  Source.AddItem(nullptr, LinkOf(102), fckInList, V, "one; two ;three");
  Load(Source);
  ASSERT_EQ(FC->RowCount(), 3);
  EXPECT_EQ(Cond(1)->Operator(), fboBlanks);
  EXPECT_EQ(Cond(1)->OperatorText, "is blank");
  // Null with fckEqual has turned into an operator of its own, which leaves no value to show after
  // it.
  EXPECT_FALSE(Cond(1)->HasDisplayValues());
  EXPECT_EQ(Cond(1)->ItemText, kName);
  ASSERT_EQ(Cond(2)->Values()->Count(), 3);
  EXPECT_EQ(Cond(2)->Values()->Values(1).ValueText, "two");
  EXPECT_EQ(Cond(2)->Values()->Values(2).Value.AsInteger(), 3);
}

TEST_F(FilterControlTest, BetweenIsStoredAscendingAndInListJoinsTexts) {
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* C = Cond(1);
  C->SetItemIndex(1);
  C->SetOperator(fboBetween);
  ASSERT_EQ(C->Values()->Count(), 2);
  // Entered highest first. Building has to swap the values together with their texts: 30 and 20
  // become the array 20, 30 with the display text "20;30".
  C->Values()->Values(0) = TuxValueInfo{30, "30"};
  C->Values()->Values(1) = TuxValueInfo{20, "20"};
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* L = Cond(2);
  L->SetItemIndex(1);
  L->SetOperator(fboNotInList);
  L->Values()->Values(0) = TuxValueInfo{5, "5"};
  L->Values()->AddValue();
  // A Null entry with no text still counts as a list element, and is written out as "blank" in the
  // display text.
  L->Values()->Values(1) = TuxValueInfo{Null(), ""};
  FC->BuildCriteria();
  auto* Range = static_cast<TuxFilterCriteriaItem*>(FC->Criteria()->Root()->GetItem(0));
  EXPECT_EQ(Range->OperatorKind(), fckBetween);
  EXPECT_EQ(Range->Value()[0].AsInteger(), 20);
  EXPECT_EQ(Range->Value()[1].AsInteger(), 30);
  EXPECT_EQ(Range->DisplayValue(), "20;30");
  auto* List = static_cast<TuxFilterCriteriaItem*>(FC->Criteria()->Root()->GetItem(1));
  EXPECT_EQ(List->OperatorKind(), fckNotInList);
  EXPECT_EQ(List->Value().ElementCount(), 2);
  EXPECT_EQ(List->DisplayValue(), "5;blank");
}

TEST_F(FilterControlTest, BuildingFromAnIncompleteOrInvalidRowFailsAndKeepsEverything) {
  TuxFilterControlCriteria Source;
  Source.AddItem(nullptr, LinkOf(102), fckEqual, 7, "7");
  Load(Source);
  struct Case {
    const char* Name;
    // Spoils one thing in a row that is valid until then, so the message and the focused part can
    // be traced to that one change.
    std::function<void(TuxConditionViewInfo*)> Break;
    TuxFilterControlPart Part;
    const char* Message;
  } Cases[] = {
      {"no item", [](TuxConditionViewInfo* C) { C->ItemText.clear(); }, fcpItem, "Choose a column for the condition"},
      {"no operator", [](TuxConditionViewInfo* C) { C->SetOperator(fboNone); }, fcpOperator,
       "Choose an operator for the condition"},
      {"bad number", [](TuxConditionViewInfo* C) { C->Values()->Values(0) = TuxValueInfo{"abc", "abc"}; }, fcpValue,
       "Invalid value"},
      {"between with one value", [](TuxConditionViewInfo* C) { C->SetOperator(fboBetween); }, fcpValue,
       "Enter both values of the range"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    // Loaded anew for each case, because the row spoiled by the previous case is still in the
    // control.
    Load(Source);
    FC->AddCondition(nullptr);
    // Row 0 is the root and row 1 the loaded condition, so the new one is row 2. The valid row
    // comes first: criteria changed before the error was found would show up in the comparison
    // below.
    TuxConditionViewInfo* Added = Cond(2);
    Added->SetItemIndex(1);
    Added->SetOperator(fboEqual);
    Added->Values()->Values(0) = TuxValueInfo{8, "8"};
    // In the between case the operator change itself adds a second, unset value behind the 8, and
    // that is the incomplete range being refused.
    K.Break(Added);
    // Moves the focus off the new row, so that finding it there afterwards proves BuildCriteria
    // put it on the faulty part.
    FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
    try {
      FC->BuildCriteria();
      ADD_FAILURE() << "no error";
    } catch (const EuxFilterControlError& E) {
      EXPECT_EQ(E.Message, K.Message);
    }
    EXPECT_TRUE(FC->Criteria()->EqualsCriteria(&Source));
    EXPECT_EQ(FC->RowCount(), 3);
    // Compared by address: the refusal must leave the row objects in place, not rebuild them.
    EXPECT_EQ(FC->FocusedRow(), Added);
    EXPECT_EQ(FC->FocusedInfo().HitTest, K.Part);
  }
}

TEST_F(FilterControlTest, LikeValuesAreNotCheckedAgainstTheValueType) {
  FC->AddCondition(nullptr);
  Cond(1)->SetItemIndex(1);
  Cond(1)->SetOperator(fboLike);
  // The same item refuses "abc" for an equal condition, but a like value is a pattern, so "1%" has
  // to pass although it is no number.
  Cond(1)->Values()->Values(0) = TuxValueInfo{"1%", "1%"};
  EXPECT_NO_THROW(FC->BuildCriteria());
}

TEST_F(FilterControlTest, ForeignLinksCannotBeBuilt) {
  TuxFilterControlCriteria Source;
  Source.AddItem(nullptr, LinkOf(101), fckEqual, "a", "a");
  Source.AddItem(nullptr, LinkOf(999), fckEqual, "b", "b");
  // Assigned directly and not through Load, so that the call expected to throw is inside the try
  // block.
  FC->Criteria()->Assign(&Source);
  try {
    FC->UpdateRowsFromCriteria();
    ADD_FAILURE() << "no error";
  } catch (const EuxFilterControlError& E) {
    EXPECT_EQ(E.Message, "Can't build filter from source");
  }
  // The lock has to be released on the way out through the exception too; a control left locked
  // would fail here.
  EXPECT_FALSE(FC->Locked());
  EXPECT_EQ(FC->RowCount(), 2);  // the row before the failing one stays
}

// ---- row editing ----

TEST_F(FilterControlTest, NewConditionsPickTheirItemAndOperator) {
  FC->AddCondition(nullptr);
  EXPECT_EQ(Cond(1)->ItemIndex(), 0);
  EXPECT_EQ(Cond(1)->Operator(), fboLike);
  EXPECT_EQ(FC->FocusedRow(), Cond(1));
  EXPECT_EQ(FC->FocusedInfo().HitTest, fcpItem);

  // With the captions set to b, c and a, the sorted list starts with "a", which is item 2 of the
  // link. ItemIndex therefore counts in the link's order, not in the sorted list.
  FC->SetSortItems(true);
  Link->Captions[0] = "b";
  Link->Captions[1] = "c";
  Link->Captions[2] = "a";
  // Without support for like, a new condition can't take its usual default and starts with equal;
  // the operator list must leave like out as well.
  FC->Criteria()->SetSupportedLike(false);
  FC->AddCondition(nullptr);
  EXPECT_EQ(Cond(2)->ItemIndex(), 2);
  EXPECT_EQ(Cond(2)->Operator(), fboEqual);
  TStringList Ops;
  FC->FillOperators(&Ops);
  EXPECT_EQ(Ops.IndexOf("like"), -1);
  EXPECT_EQ(Ops.Count(), 12);
}

TEST_F(FilterControlTest, OperatorChangesAdjustTheValues) {
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* C = Cond(1);
  C->SetOperator(fboBetween);
  EXPECT_EQ(C->Values()->Count(), 2);
  C->Values()->Values(0) = TuxValueInfo{"x", "x"};
  // Going from two values to one cuts the list at its end: the first value, "x", is kept.
  C->SetOperator(fboEqual);
  ASSERT_EQ(C->Values()->Count(), 1);
  EXPECT_EQ(C->Values()->Values(0).ValueText, "x");
  // A date range such as today needs no value. The entry stays in the list, but its value is reset
  // to Null.
  C->SetOperator(fboToday);
  EXPECT_TRUE(C->Values()->Values(0).Value.IsNull());
}

TEST_F(FilterControlTest, RemovingRows) {
  FC->AddCondition(nullptr);               // row 1
  // The focus decides where the group goes, so it is set on the root first; otherwise it would
  // still be on the condition just added.
  FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
  FC->AddGroup();                          // group row 2 with condition row 3
  ASSERT_EQ(FC->RowCount(), 4);
  FC->RemoveRow();                         // the group's only condition takes the group along
  EXPECT_EQ(FC->RowCount(), 2);
  EXPECT_EQ(FC->FocusedRow(), Cond(1));
  // The root can't be removed: with the focus on it the call changes nothing and the count stays
  // at 2.
  FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
  FC->RemoveRow();
  EXPECT_EQ(FC->RowCount(), 2);

  TuxConditionViewInfo* C = Cond(1);
  C->SetOperator(fboInList);
  // AddValue works from the focused value. The new in-list condition has one value, so two calls
  // make three, and the focus follows to the last one, index 2.
  FC->SetFocusedHit(C, fcpValue, 0);
  FC->AddValue();
  FC->AddValue();
  EXPECT_EQ(C->Values()->Count(), 3);
  EXPECT_EQ(FC->FocusedInfo().ValueIndex, 2);
  // The focus falls back to the value before the removed one, so repeated calls take the values
  // from the end: 3, 2, 1, and then the row itself.
  FC->RemoveFocused();
  EXPECT_EQ(C->Values()->Count(), 2);
  EXPECT_EQ(FC->FocusedInfo().ValueIndex, 1);
  FC->RemoveFocused();
  FC->RemoveFocused();  // the last value: the row goes
  EXPECT_EQ(FC->RowCount(), 1);
}

// Groups nest as deep as criteria can hold them: the 65th level is refused
// with the criteria's message and the rows stay as they were; the 64 levels
// build into criteria, and read back from them.
TEST_F(FilterControlTest, GroupsNestNoDeeperThanCriteria) {
  // Each call adds a group row with a condition row in it and leaves the focus inside the new
  // group, so the next call nests one level deeper. With 64 levels that makes 1 + 2 * 64 = 129
  // rows.
  for (int Level = 1; Level <= uxMaxFilterNesting; ++Level) FC->AddGroup();
  const int Rows = FC->RowCount();
  ASSERT_EQ(Rows, 1 + 2 * uxMaxFilterNesting);
  TuxCustomRowViewInfo* Focused = FC->FocusedRow();
  try {
    FC->AddGroup();
    ADD_FAILURE() << "a 65th level";
  } catch (const EuxFilterControlError& E) {
    EXPECT_EQ(E.Message, uxSFilterTooDeep);
  }
  EXPECT_EQ(FC->RowCount(), Rows);
  EXPECT_EQ(FC->FocusedRow(), Focused);
  ASSERT_NO_THROW(FC->BuildCriteria());
  TuxFilterControlCriteria Copy;
  // Copied first, so the rows are read back from criteria independent of the control's own.
  Copy.Assign(FC->Criteria());
  Load(Copy);
  EXPECT_EQ(FC->RowCount(), Rows);
}

TEST_F(FilterControlTest, ApplyAndLinkChanges) {
  Link->Criteria.AddItem(nullptr, LinkOf(102), fckGreater, 4, "4");
  // The condition was added to the link's criteria behind the control's back; this call makes it
  // read them into rows.
  FC->LinkChanged();
  ASSERT_EQ(FC->RowCount(), 2);
  EXPECT_EQ(Cond(1)->Operator(), fboGreater);
  // Deleted while still linked. The control has to notice, drop its pointer and fall back to the
  // bare root row. The fixture's pointer is cleared because it would dangle.
  delete Link;
  Link = nullptr;
  EXPECT_EQ(FC->LinkComponent(), nullptr);
  EXPECT_EQ(FC->RowCount(), 1);
  EXPECT_FALSE(FC->HasItems());
  // With no items to choose from there is nothing a condition could refer to, so the call adds no
  // row.
  FC->AddCondition(nullptr);
  EXPECT_EQ(FC->RowCount(), 1);
}

// ---- layout, hit test, scrolling ----

TEST_F(FilterControlTest, LayoutAndHitTestOfAValueList) {
  TuxFilterControlCriteria Source;
  Variant V = uxMakeVarArray1("aa");
  uxVarArrayAppend(V, "bb");
  Source.AddItem(nullptr, LinkOf(101), fckInList, V, "aa;bb");
  Load(Source);
  // The rectangles below come from the layout, so pending messages are handled before they are
  // read.
  Pump();
  TuxFilterControlViewInfo* VI = FC->ViewInfo();
  ASSERT_GT(VI->RowHeight, 0);
  TuxConditionViewInfo* C = Cond(1);
  TuxValuesViewInfo* Vals = C->Values();
  EXPECT_EQ(C->RowRect.top, FC->Root()->RowRect.bottom);
  EXPECT_EQ(C->ButtonRect.left, C->RowRect.left + VI->RowHeight + 4);
  EXPECT_EQ(C->ItemRect.left, C->ButtonRect.right + 8);
  EXPECT_EQ(C->OperatorRect.left, C->ItemRect.right + 8);
  EXPECT_GT(Vals->Values(0).ValueRect.left, C->OperatorRect.right + 8);  // after "("
  EXPECT_GT(Vals->Values(1).ValueRect.left, Vals->Values(0).ValueRect.right);
  EXPECT_GT(Vals->AddButtonRect.left, Vals->Values(1).ValueRect.right);
  EXPECT_EQ(VI->AddConditionRect.top, C->RowRect.bottom + 2);

  struct Probe {
    TRect R;
    TuxFilterControlPart Part;
    // Index of the value that was hit, or -1 for parts that aren't values.
    int Value;
  } Probes[] = {{C->ButtonRect, fcpButton, -1},         {C->ItemRect, fcpItem, -1},
                {C->OperatorRect, fcpOperator, -1},      {Vals->Values(1).ValueRect, fcpValue, 1},
                {Vals->AddButtonRect, fcpAddValue, -1},  {FC->Root()->BoolOperatorRect, fcpBoolOperator, -1},
                {VI->AddConditionRect, fcpAddCondition, -1}};
  for (const Probe& P : Probes) {
    TuxFilterControlHitInfo Hit;
    // One pixel inside the top left corner, which lies within a rectangle whatever its width and
    // height, as long as both exceed one pixel.
    VI->GetHitTestInfo(TShiftState{}, TPoint{P.R.left + 1, P.R.top + 1}, Hit);
    EXPECT_EQ(Hit.HitTest, P.Part);
    EXPECT_EQ(Hit.ValueIndex, P.Value);
  }
}

TEST_F(FilterControlTest, ScrollingWithoutALayoutDoesNotDivideByZero) {
  // Created without an owner, so the test has to delete it itself.
  auto* Loose = NewObject<TuxFilterControl>(nullptr);  // no window: no layout yet
  Loose->SetLinkComponent(Link);
  ASSERT_EQ(Loose->ViewInfo()->RowHeight, 0);
  Loose->SetTopRow(5);
  // The rows here are just the root, so the limit is 1 + 1 = 2 and the requested 5 is cut down to
  // it.
  EXPECT_EQ(Loose->TopRow(), 2);  // clamped to the row count + 1
  delete Loose;
}

TEST_F(FilterControlTest, DeletingRowsAtTheBottomPullsTheTopRowUp) {
  for (int I = 0; I < 20; ++I) FC->AddCondition(nullptr);
  Pump();
  EXPECT_GT(FC->TopRow(), 0);  // the new rows were scrolled into view
  const int RH = FC->ViewInfo()->RowHeight;
  // Leaves 6 of the 21 rows. Each call removes the focused row, so the focus has to land on
  // another condition every time.
  for (int I = 0; I < 15; ++I) FC->RemoveRow();
  const TRect Client = FC->GetClientBounds();
  // If the view is still scrolled, the gap below the add-condition line must be smaller than one
  // more row: with a row height of 20, less than 22 pixels. At top row 0 nothing is left to pull
  // down, so the client height is added to allow a larger gap.
  EXPECT_LT(Client.bottom - FC->ViewInfo()->AddConditionRect.bottom, RH + 2 + (FC->TopRow() == 0 ? Client.Height() : 0));
}

// ---- painting ----

// A root with a like condition, a NOT AND group holding a between condition
// and an in list, the add-condition line below; with and without a link.
TEST_F(FilterControlTest, PaintedRows) {
  TuxFilterControlCriteria Source;
  Source.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
  auto* G = Source.Root()->AddItemList(fgoNotAnd);
  Source.AddItem(G, LinkOf(102), fckBetween, uxMakeVarArray2(20, 30), "20;30");
  Variant V = uxMakeVarArray1(1);
  uxVarArrayAppend(V, 2);
  Source.AddItem(G, LinkOf(102), fckInList, V, "1;2");
  Load(Source);
  // Row 3 is the between condition, after the root, the like condition and the group. Value 1 is
  // its upper bound, 30, which the picture shows as selected.
  FC->SetFocusedHit(Cond(3), fcpValue, 1);
  FC->SetFocus();
  Pump();
  EXPECT_TRUE(MatchesReference(FC->PaintToBitmap()->ToRawImage(), "editors_more/tests/ref", "filtercontrol_rows"));

  FC->SetLinkComponent(nullptr);
  Pump();
  EXPECT_EQ(FC->RowCount(), 1);
  EXPECT_EQ(FC->ViewInfo()->AddConditionButtonState, uxbsDisabled);
  EXPECT_TRUE(MatchesReference(FC->PaintToBitmap()->ToRawImage(), "editors_more/tests/ref", "filtercontrol_nolink"));
}

// With the platform's visual styles a native-style builder has the list
// view's one-pixel border ring, and its add-condition button is the
// library's push-button part with the caption drawn by the library, hot
// under the mouse.
TEST_F(FilterControlTest, NativeStyleBorderAndButtonAreTheLibrarys) {
  using Theme = TStandInTheme;
  // Declared before the native style is switched on, so it lives through the painting and the
  // pixel reads that depend on it.
  TStandInThemeScope Library;
  FC->LookAndFeel()->SetNativeStyle(true);
  FC->Font()->SetName(PV_FIXED_FONT_NAME);
  Pump();
  const auto Px = [&](int X, int Y) {
    const TPoint P = FC->ClientToScreen({X, Y});
    // Masks off the top byte, leaving the 24 colour bits to compare.
    return hb->ScreenPixel(P.x, P.y) & 0xFFFFFF;
  };
  const std::uint32_t Ring = Theme::Rgb(Theme::RingColor(tckListView, 5, 0));
  // One point on each edge of the control: 419 is its last column and 199 its last row, so a
  // change of the fixture's size of 420 by 200 has to be followed here.
  for (TPoint P : {TPoint{0, 0}, TPoint{419, 100}, TPoint{200, 199}, TPoint{0, 150}}) EXPECT_EQ(Px(P.x, P.y), Ring);
  EXPECT_EQ(Px(1, 1), Theme::Rgb(ColorToRGB(FC->Color()))) << "only the ring";
  const TRect B = FC->ViewInfo()->AddConditionRect;
  ASSERT_GT(B.right - B.left, 10);
  // A state is recognised by two pixels: the button's corner has the ring colour of that state and
  // the pixel diagonally inside it the fill colour.
  const auto ButtonIs = [&](int State) {
    return Px(B.left, B.top) == Theme::Rgb(Theme::RingColor(tckButton, 1, State)) &&
           Px(B.left + 1, B.top + 1) == Theme::Rgb(Theme::FillColor(tckButton, 1, State));
  };
  EXPECT_TRUE(ButtonIs(1));
  // the caption, centred on the part
  int Left = B.right, Right = B.left;
  // Finds the horizontal extent of the pixels that differ from the fill, leaving out the ring.
  // Left and Right start crossed over, so a button without a caption leaves them that way and
  // fails the check after the loop.
  for (int Y = B.top + 1; Y < B.bottom - 1; ++Y)
    for (int X = B.left + 1; X < B.right - 1; ++X)
      if (Px(X, Y) != Theme::Rgb(Theme::FillColor(tckButton, 1, 1))) {
        Left = std::min(Left, X);
        Right = std::max(Right, X + 1);
      }
  ASSERT_LT(Left, Right) << "a caption";
  // Compares sums of the edges, that is, doubled centres, to avoid halves: a difference of 3 means
  // the caption is at most 1.5 pixels off. For a button from 10 to 110 the sum is 120, so a
  // caption from 41 to 82, sum 123, still passes.
  EXPECT_LE(std::abs((Left + Right) - (B.left + B.right)), 3);
  const TPoint P = FC->ClientToScreen({(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  hb->MouseMove(P.x, P.y);
  Pump();
  ASSERT_EQ(FC->ViewInfo()->AddConditionButtonState, uxbsHot);
  EXPECT_TRUE(ButtonIs(2));
}

// ---- values drawn by their editors ----

// The items are a check box, a spin editor and a date editor; the rows hold a
// checked value (shown as its text), a number, a date and a Null date.
class FilterValuesTest : public FilterControlTest {
 protected:
  // The fixture owns the three property objects; the link gets plain pointers to them.
  std::unique_ptr<TuxCheckBoxProperties> Check{NewObject<TuxCheckBoxProperties>(nullptr)};
  std::unique_ptr<TuxSpinEditProperties> Spin{NewObject<TuxSpinEditProperties>(nullptr)};
  std::unique_ptr<TuxDateEditProperties> Date{NewObject<TuxDateEditProperties>(nullptr)};
  const TDateTime Day = EncodeDate(2026, 3, 1);
  void SetUp() override {
    FilterControlTest::SetUp();
    // Set before the rows are added, so the conditions find the editor properties of their items
    // from the start.
    Link->Props[0] = Check.get();
    Link->Props[1] = Spin.get();
    Link->Props[2] = Date.get();
    AnsiString Checked;
    Check->GetDisplayText(Variant(true), Checked);
    // The stored texts are stale on purpose: only a value shown by its
    // display text may show them.
    AddRow(0, Variant(true), Checked);
    AddRow(1, Variant(1234), "stale");
    AddRow(2, Variant::FromDate(Day), "stale");
    AddRow(2, Null(), "");
    // AddRow writes the values straight into their fields, which tells the control nothing, so the
    // layout is asked for explicitly.
    FC->LayoutChanged();
    Pump();
  }
  void TearDown() override {
    // Unlinked while the property objects still exist. They are members of this class and are
    // destroyed after TearDown, and the control must not be using them by then.
    FC->SetLinkComponent(nullptr);
    FilterControlTest::TearDown();
  }
  void AddRow(int Item, const Variant& V, const AnsiString& Text) {
    FC->AddCondition(nullptr);
    // Relies on the new condition being the last row, which holds because the rows are all added
    // directly under the root.
    TuxConditionViewInfo* C = Cond(FC->RowCount() - 1);
    C->SetItemIndex(Item);
    C->SetOperator(fboEqual);
    // Written after the item and operator are set, because an operator change can adjust the
    // values.
    C->Values()->Values(0).Value = V;
    C->Values()->Values(0).ValueText = Text;
  }
  TuxValueInfo& Value(int Row) { return Cond(Row)->Values()->Values(0); }
  AnsiString TextOf(int Row) {
    auto* VI = dynamic_cast<TuxCustomTextEditViewInfo*>(Value(Row).ViewInfo.get());
    // A view of another kind gives a marker text, so a comparison fails with a readable message
    // instead of following a null pointer.
    return VI ? VI->Text : AnsiString("<no text view>");
  }
};

TEST_F(FilterValuesTest, EachValueIsDrawnByAnEditorOfItsKind) {
  // A check box value is chosen from a list of its display texts, and shown
  // as that text.
  AnsiString Checked;
  Check->GetDisplayText(Variant(true), Checked);
  EXPECT_EQ(dynamic_cast<TuxCustomCheckBoxViewInfo*>(Value(1).ViewInfo.get()), nullptr);
  EXPECT_EQ(TextOf(1), Checked);
  AnsiString Number, Shown;
  Spin->GetDisplayText(Variant(1234), Number);
  Date->GetDisplayText(Variant::FromDate(Day), Shown);
  EXPECT_NE(Shown, "stale");
  EXPECT_EQ(TextOf(2), Number);
  EXPECT_EQ(TextOf(3), Shown);
  // Null is the control's NullString in plain text, whatever the item's kind.
  EXPECT_EQ(TextOf(4), "<empty>");
  // GetViewInfoClass returns something callable that makes a view object, owned here by the test.
  // It serves as the sample of the class plain text is drawn with.
  std::unique_ptr<TuxCustomEditViewInfo> Plain(FC->GetDefaultProperties()->GetViewInfoClass()());
  EXPECT_EQ(Value(4).ViewInfo->ClassType(), Plain->ClassType());
  const int Before = Value(4).ValueRect.Width();
  FC->SetNullString("(nothing at all)");
  EXPECT_EQ(TextOf(4), "(nothing at all)");
  EXPECT_GT(Value(4).ValueRect.Width(), Before);  // measured again
  // The values are centred in their rows and laid out after the operator.
  for (int Row = 1; Row <= 4; ++Row) {
    SCOPED_TRACE(Row);
    const TRect& R = Value(Row).ValueRect;
    const TRect& RowRect = Cond(Row)->RowRect;
    EXPECT_EQ(R.left, Cond(Row)->OperatorRect.right + 8);
    // The space above and below may differ by one pixel, as it must when the leftover height is
    // odd.
    EXPECT_LE(std::abs((R.top - RowRect.top) - (RowRect.bottom - R.bottom)), 1);
    EXPECT_TRUE(EqualRect(&Value(Row).ViewInfo->Bounds, &R));
  }
}

// Selected (focused) values are at least the minimum value width, sit on the
// window colour and show the buttons their kind keeps; the others keep their
// own width on the control's colour without buttons.
TEST_F(FilterValuesTest, SelectedValuesWidenAndShowTheButtonsTheirKindKeeps) {
  FC->SetFocus();
  Pump();
  const int Min = FC->ViewInfo()->MinValueWidth;
  // Of the four kinds, only the spin editor in row 2 keeps its buttons when selected.
  struct Case {
    int Row;
    bool Buttons;  // when selected
  } Cases[] = {{1, false}, {2, true}, {3, false}, {4, false}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Row);
    // The focus is in the same row but on the operator, which shows that a value looks selected by
    // its own focus, not by that of its row.
    FC->SetFocusedHit(Cond(K.Row), fcpOperator);
    const int Natural = Value(K.Row).ValueRect.Width();
    EXPECT_LT(Natural, Min);
    EXPECT_EQ(Value(K.Row).ViewInfo->FillColor, FC->Color());
    EXPECT_TRUE(Value(K.Row).ViewInfo->ButtonsInfo.empty());
    FC->SetFocusedHit(Cond(K.Row), fcpValue, 0);
    EXPECT_EQ(Value(K.Row).ValueRect.Width(), Min);
    EXPECT_EQ(Value(K.Row).ViewInfo->FillColor, TColor(clWindow));
    EXPECT_EQ(!Value(K.Row).ViewInfo->ButtonsInfo.empty(), K.Buttons);
  }
  // A value wider than the minimum keeps its width.
  FC->SetNullString(AnsiString(40, 'W'));
  const int Wide = Value(4).ValueRect.Width();
  EXPECT_GT(Wide, Min);
  EXPECT_EQ(Value(4).ViewInfo->FillColor, TColor(clWindow));
  FC->SetFocusedHit(Cond(4), fcpOperator);
  // The minimum is a floor for selected values, not a fixed width: a narrower value grows to it, a
  // wider one has the same width selected or not.
  EXPECT_EQ(Value(4).ValueRect.Width(), Wide);
}

// The value under the mouse looks selected, but not while an editor is open.
TEST_F(FilterValuesTest, HotValuesLookSelectedWhileNothingIsBusy) {
  const int Min = FC->ViewInfo()->MinValueWidth;
  // Made by hand instead of moving the mouse, so the test doesn't depend on where the value lies.
  TuxFilterControlHitInfo Hot;
  Hot.Row = Cond(3);
  Hot.HitTest = fcpValue;
  Hot.ValueIndex = 0;
  FC->SetHotHit(Hot);
  EXPECT_EQ(Value(3).ValueRect.Width(), Min);
  EXPECT_EQ(Value(3).ViewInfo->FillColor, TColor(clWindow));
  FC->SetFocus();
  FC->SetFocusedHit(Cond(2), fcpValue, 0);
  FC->EditValue();
  ASSERT_EQ(FC->Busy(), fcbValueEditor);
  // The same hit as before, given again now that an editor is open on row 2; row 3 has to go back
  // to its natural width and the control's colour.
  FC->SetHotHit(Hot);
  EXPECT_LT(Value(3).ValueRect.Width(), Min);
  EXPECT_EQ(Value(3).ViewInfo->FillColor, FC->Color());
  // Closes the editor, so the fixture doesn't take the control down in the middle of an edit.
  FC->EndEdit(false);
}

TEST_F(FilterValuesTest, DisabledValuesAreShadowColoured) {
  // The enabled colour is checked first, so the shadow colour below is known to come from
  // disabling the control.
  EXPECT_EQ(Value(3).ViewInfo->TextColor, clBlue);
  FC->SetEnabled(false);
  Pump();
  for (int Row = 1; Row <= 4; ++Row) EXPECT_EQ(Value(Row).ViewInfo->TextColor, clBtnShadow) << Row;
  FC->SetEnabled(true);
}

TEST_F(FilterValuesTest, PaintedByTheirEditors) {
  FC->SetFocus();
  // The spin editor's value is selected, so the picture covers the widened value with its buttons
  // next to three unselected ones.
  FC->SetFocusedHit(Cond(2), fcpValue, 0);
  Pump();
  EXPECT_TRUE(MatchesReference(FC->PaintToBitmap()->ToRawImage(), "editors_more/tests/ref", "filtercontrol_values"));
  // Disabled: texts embossed, values in the shadow colour, no selection.
  FC->SetEnabled(false);
  Pump();
  EXPECT_TRUE(
      MatchesReference(FC->PaintToBitmap()->ToRawImage(), "editors_more/tests/ref", "filtercontrol_values_disabled"));
  FC->SetEnabled(true);
}

}  // namespace uxfiltercontrol_test
