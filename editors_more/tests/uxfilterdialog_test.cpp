// The custom filter dialog run modally on the headless backend: when the
// criteria need the filter builder instead, the texts and operator lists it
// opens with, conditions read from and written back to the criteria (one,
// two with AND or OR, negated lists, "is blank"), value checks that keep it
// open, Cancel and Escape, and the wildcard characters of the value editors.
#include <gtest/gtest.h>

#include <functional>

#include "data/uxvariants.h"
#include "editors/uxbutton.h"
#include "editors/uxcombobox.h"
#include "editors/uxtextedit.h"
#include "editors_more/tests/filtercontroltest.h"
#include "editors_more/uxfilterdialog.h"
#include "editors_more/uxradiobutton.h"
#include "platform/controls/dlgscript.h"

namespace uxfilterdialog_test {

using uxfiltercontrol_test::LinkOf;

// "王%" and "李" in code page 936.
const char* const kWangLike = "\xCD\xF5%";
const char* const kLi = "\xC0\xEE";

// Fixture that shows the dialog through Run and steers it from a script queued beforehand. The
// criteria, the default edit properties and the collected error texts live here, so a test can
// call Run several times and see what an earlier run wrote.
class CustomFilterDialogTest : public uxfiltercontrol_test::FilterControlTest {
 protected:
  // Passed by address to the dialog, so OK writes straight into it. A second Run in the same test
  // opens on the result of the first.
  TuxFilterCriteria Criteria;
  // Made without an owner, so TearDown has to delete it.
  TuxTextEditProperties* Props = nullptr;
  // Messages in the order they reached the application's exception handler; back() is the latest
  // one.
  std::vector<AnsiString> Errors;
  // Set by the queued script. Run resets it first and reads it afterwards to tell whether a dialog
  // came up at all.
  bool Shown = false;

  void SetUp() override {
    FilterControlTest::SetUp();
    Application->OnException = TExceptionEvent(this, &CustomFilterDialogTest::Record);
    Props = NewObject<TuxTextEditProperties>(nullptr);
  }
  void TearDown() override {
    delete Props;
    FilterControlTest::TearDown();
  }
  void Record(TObject*, Exception* E) { Errors.push_back(E->Message); }
  void ClickButton(TControl* B) {
    // Two seconds on the backend's clock part this click from the one before, well beyond the
    // usual half-second double-click time.
    hb->AdvanceClock(2000);
    const TPoint P = At(B, B->Width() / 2, B->Height() / 2);
    hb->Click(P.x, P.y);
    Pump();
  }
  // Shows the dialog for the item with link 101; Step acts on it while shown.
  bool Run(std::function<void(TuxFilterDialog*)> Step, TuxValueTypeClass Type = TuxStringValueType::Instance(),
           TuxCustomEditProperties* P = nullptr) {
    Shown = false;
    // The script is queued before the call because uxShowFilterDialog returns only once the dialog
    // has closed. Step therefore has to end the dialog itself, with a button, a key or Close.
    PushModalScript([this, Step](TCustomForm* F) {
      Shown = true;
      // The cast is unchecked: the next modal form must be the filter dialog and no other.
      Step(static_cast<TuxFilterDialog*>(F));
    });
    // A null P falls back to Props. The caption bytes come back in lblColumnCaption with a space
    // added, which the text test relies on.
    const bool Result = uxShowFilterDialog(&Criteria, LinkOf(101), P ? P : Props, "\xC3\xFB\xB3\xC6", Type);
    // A script that was not used would otherwise wait for the next modal form, perhaps in another
    // test, and run a Step whose captured locals are gone.
    if (!Shown) ClearModalScript();
    return Result;
  }
  // Gives the operator codes of a list in display order. Each item carries its code as an integer
  // stored in the item's object pointer, so the pointer is converted and never followed.
  static std::vector<int> Entries(TuxComboBox* List) {
    std::vector<int> R;
    TStringList* Items = List->Properties()->Items();
    for (int I = 0; I < Items->Count(); ++I)
      R.push_back(int(reinterpret_cast<std::intptr_t>(Items->Objects(I))));
    return R;
  }
  // Chooses an entry by operator code and not by position, since positions shift with the list.
  // Code 9 is at index 8 in the full first list, at 9 in the second list, which starts with code
  // 0, and at 6 where like and not like are left out. A code that is not listed leaves the
  // selection as it was.
  static void Select(TuxComboBox* List, TuxFilterBuilderOperator Op) {
    const std::vector<int> E = Entries(List);
    // For code 0 only the first entry counts; a later entry with that code is passed over.
    for (size_t I = 0; I < E.size(); ++I)
      if (E[I] == Op && !(Op == 0 && I > 0)) List->SetItemIndex(int(I));
  }
  // Gives null when the entry is a nested list and not a condition, so check the structure before
  // using the result.
  TuxFilterCriteriaItem* ItemAt(TuxFilterCriteriaItemList* List, int Index) {
    return dynamic_cast<TuxFilterCriteriaItem*>(List->GetItem(Index));
  }
};

// Each row builds its own criteria and states whether the dialog can show them. What fits is an
// AND root with one condition for a column, or one AND or OR list holding two conditions on the
// same column. The other rows each break one part of that rule.
TEST_F(CustomFilterDialogTest, NeedsTheBuilderForWhatItCannotShow) {
  using Build = std::function<void(TuxFilterCriteria&)>;
  auto R = [](TuxFilterCriteria& C) { return C.Root(); };
  struct Case {
    const char* Name;
    Build Make;
    bool Needs;
  } Cases[] = {
      {"empty", [](TuxFilterCriteria&) {}, false},
      {"two columns, equal",
       [&](TuxFilterCriteria& C) {
         // One condition on each of two columns fits, because the dialog edits a single column at
         // a time and leaves the others alone.
         C.AddItem(R(C), LinkOf(101), fckEqual, kLi, kLi);
         C.AddItem(R(C), LinkOf(102), fckEqual, 5, "5");
       },
       false},
      {"pair of likes in an OR list",
       [&](TuxFilterCriteria& C) {
         // The two conditions map to the two rows of the dialog and OR to its radio button. The
         // condition on column 102 beside the list does not matter.
         auto* L = R(C)->AddItemList(fgoOr);
         C.AddItem(L, LinkOf(101), fckLike, kWangLike, kWangLike);
         C.AddItem(L, LinkOf(101), fckNotLike, kLi, kLi);
         C.AddItem(R(C), LinkOf(102), fckGreater, 5, "5");
       },
       false},
      {"OR root",
       [&](TuxFilterCriteria& C) {
         // A single condition is not enough to fit: the root's own operator must be AND, as the
         // dialog has no place to show it.
         R(C)->SetBoolOperatorKind(fgoOr);
         C.AddItem(R(C), LinkOf(101), fckEqual, kLi, kLi);
       },
       true},
      {"NOT AND root",
       [&](TuxFilterCriteria& C) {
         R(C)->SetBoolOperatorKind(fgoNotAnd);
         C.AddItem(R(C), LinkOf(101), fckEqual, kLi, kLi);
       },
       true},
      {"between", [&](TuxFilterCriteria& C) { C.AddItem(R(C), LinkOf(102), fckBetween, 5, "5"); }, true},
      {"same column twice at the root",
       [&](TuxFilterCriteria& C) {
         // Two conditions on one column must sit in a list of their own. Directly under the root
         // they need the builder, although the root joins them with AND.
         C.AddItem(R(C), LinkOf(101), fckEqual, kLi, kLi);
         C.AddItem(R(C), LinkOf(101), fckNotEqual, kWangLike, kWangLike);
       },
       true},
      {"NOT OR pair",
       [&](TuxFilterCriteria& C) {
         // A negated pair asks for the builder here, yet the dialog can still be opened on one
         // directly; NotListsKeepTheirNegation does that and expects the negation to survive.
         auto* L = R(C)->AddItemList(fgoNotOr);
         C.AddItem(L, LinkOf(101), fckEqual, kLi, kLi);
         C.AddItem(L, LinkOf(101), fckEqual, kWangLike, kWangLike);
       },
       true},
      {"pair over two columns",
       [&](TuxFilterCriteria& C) {
         auto* L = R(C)->AddItemList(fgoAnd);
         C.AddItem(L, LinkOf(101), fckEqual, kLi, kLi);
         C.AddItem(L, LinkOf(102), fckEqual, 5, "5");
       },
       true},
      {"three in a list",
       [&](TuxFilterCriteria& C) {
         auto* L = R(C)->AddItemList(fgoAnd);
         for (int I = 0; I < 3; ++I) C.AddItem(L, LinkOf(102), fckLess, I, "x");
       },
       true},
      {"pair, then the same column at the root",
       [&](TuxFilterCriteria& C) {
         // The pair alone would fit. The third condition on column 102, outside the list, is what
         // tips it over, since the dialog has two rows for a column.
         auto* L = R(C)->AddItemList(fgoAnd);
         C.AddItem(L, LinkOf(102), fckGreater, 1, "1");
         C.AddItem(L, LinkOf(102), fckLess, 9, "9");
         C.AddItem(R(C), LinkOf(102), fckNotEqual, 5, "5");
       },
       true},
  };
  for (const Case& C : Cases) {
    // Fresh criteria for each row, so no root operator or condition carries over to the next.
    TuxFilterCriteria Crit;
    C.Make(Crit);
    EXPECT_EQ(uxFilterNeedsFilterBuilder(&Crit), C.Needs) << C.Name;
  }
}

// The step copies what it sees into S or N and the checks follow after Run, when the dialog is
// closed. S is the string item with all texts; N holds the operator lists of the later runs.
TEST_F(CustomFilterDialogTest, OpensWithItsTextsAndTheItemsOperators) {
  struct Seen {
    AnsiString Caption, Title, Column, Single, Series, And, Or, Ok, Cancel;
    std::vector<int> Ops1, Ops2;
    // The values of -1 match no expected result, so a step that did not run shows up as a failure.
    int Selected1 = -1, Index2 = -1, Rows1 = 0, Rows2 = 0;
    bool HintVisible = false;
    TRect Edit1, Edit2;
    bool EditIsText = false;
  } S, N;
  // Changes the single-character wildcard alone: the first hint must name the question mark while
  // the second keeps the percent sign.
  Criteria.SetUnderscoreWildcard('?');
  Run([&](TuxFilterDialog* D) {
    S.Caption = D->Caption();
    S.Title = D->lblTitle->Caption();
    S.Column = D->lblColumnCaption->Caption();
    S.Single = D->lblSingle->Caption();
    S.Series = D->lblSeries->Caption();
    S.And = D->rbAnd->Caption();
    S.Or = D->rbOr->Caption();
    S.Ok = D->btnOK->Caption();
    S.Cancel = D->btnCancel->Caption();
    S.Ops1 = Entries(D->cbOperator1);
    S.Ops2 = Entries(D->cbOperator2);
    S.Selected1 = D->SelectedOperator(D->cbOperator1);
    S.Index2 = D->cbOperator2->ItemIndex();
    S.Rows1 = D->cbOperator1->Properties()->DropDownRows();
    S.Rows2 = D->cbOperator2->Properties()->DropDownRows();
    // Both hints have to show here, hence the AND. The integer run uses OR, so that one stray hint
    // is enough to fail it.
    S.HintVisible = D->lblSingle->Visible() && D->lblSeries->Visible();
    S.Edit1 = D->Edit1()->BoundsRect();
    S.Edit2 = D->Edit2()->BoundsRect();
    S.EditIsText = dynamic_cast<TuxTextEdit*>(D->Edit1()) != nullptr;
    D->Close();
  });
  EXPECT_EQ(S.Caption, "Custom Filter");
  EXPECT_EQ(S.Title, "Show rows where:");
  EXPECT_EQ(S.Column, "\xC3\xFB\xB3\xC6 ");
  EXPECT_EQ(S.Single, "Use ? to represent any single character");
  EXPECT_EQ(S.Series, "Use % to represent any series of characters");
  EXPECT_EQ(S.And, "AND");
  EXPECT_EQ(S.Or, "OR");
  EXPECT_EQ(S.Ok, "OK");
  EXPECT_EQ(S.Cancel, "Cancel");
  EXPECT_EQ(S.Ops1, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The second list starts with the extra code 0, no second condition, and that entry is selected
  // when the dialog opens without conditions.
  EXPECT_EQ(S.Ops2, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(S.Selected1, fboLike);  // a string item starts with like
  EXPECT_EQ(S.Index2, 0);
  // The drop-down has as many rows as entries, 10 and 11, so neither list needs to scroll.
  EXPECT_EQ(S.Rows1, 10);
  EXPECT_EQ(S.Rows2, 11);
  EXPECT_TRUE(S.HintVisible);
  // The editors sit where the placeholders are (their height is their own).
  EXPECT_EQ((TPoint{S.Edit1.left, S.Edit1.top}), (TPoint{208, 46}));
  EXPECT_EQ(S.Edit1.Width(), 193);
  EXPECT_EQ((TPoint{S.Edit2.left, S.Edit2.top}), (TPoint{208, 96}));
  EXPECT_EQ(S.Edit2.Width(), 193);
  EXPECT_TRUE(S.EditIsText);

  // An integer item: no like, equals first, no wildcard hints.
  Run(
      [&](TuxFilterDialog* D) {
        N.Ops1 = Entries(D->cbOperator1);
        N.Selected1 = D->SelectedOperator(D->cbOperator1);
        N.HintVisible = D->lblSingle->Visible() || D->lblSeries->Visible();
        D->Close();
      },
      TuxIntegerValueType::Instance());
  // Codes 7 and 8 are missing, which leaves eight entries, and the preselected operator changes
  // from like to equal.
  EXPECT_EQ(N.Ops1, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10}));
  EXPECT_EQ(N.Selected1, fboEqual);
  EXPECT_FALSE(N.HintVisible);

  // Criteria without LIKE: no like for a string item either.
  Criteria.SetSupportedLike(false);
  Run([&](TuxFilterDialog* D) {
    N.Ops1 = Entries(D->cbOperator1);
    N.Selected1 = D->SelectedOperator(D->cbOperator1);
    D->Close();
  });
  EXPECT_EQ(N.Ops1, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10}));
  EXPECT_EQ(N.Selected1, fboEqual);
}

TEST_F(CustomFilterDialogTest, NothingShownWithoutCriteriaOrHelper) {
  bool Called = false;
  // Should a dialog come up after all, the script notes it and closes it, so the test fails and
  // does not hang in a modal loop.
  PushModalScript([&](TCustomForm* F) {
    Called = true;
    F->Close();
  });
  EXPECT_FALSE(uxShowFilterDialog(nullptr, LinkOf(101), Props, "x", TuxStringValueType::Instance()));
  EXPECT_FALSE(uxShowFilterDialog(&Criteria, LinkOf(101), nullptr, "x", TuxStringValueType::Instance()));
  EXPECT_FALSE(Called);
  // The script was not used and has to go, or it would act on the next modal form.
  ClearModalScript();
}

// The look and feel reaches every control of the dialog, the font the form,
// and the dialog belongs to the active form's window.
TEST_F(CustomFilterDialogTest, LookAndFeelFontAndOwnerWindow) {
  TuxLookAndFeel Look(nullptr);
  TFont F;
  // By the Windows convention a negative height is the character height in pixels, without the
  // internal leading.
  F.SetHeight(-15);
  // Makes the test form the active one, whose window the dialog must then take as its owner.
  Form->SetFocus();
  Pump();
  std::vector<TuxLookAndFeel*> Masters;
  int Height = 0;
  HWND Owner = nullptr;
  PushModalScript([&](TCustomForm* Shown) {
    auto* D = static_cast<TuxFilterDialog*>(Shown);
    for (TuxCustomEdit* E : {static_cast<TuxCustomEdit*>(D->cbOperator1), D->Edit1(),
                             static_cast<TuxCustomEdit*>(D->cbOperator2), D->Edit2()})
      Masters.push_back(E->GetLookAndFeel()->MasterLookAndFeel());
    Masters.push_back(D->rbAnd->LookAndFeel()->MasterLookAndFeel());
    Masters.push_back(D->rbOr->LookAndFeel()->MasterLookAndFeel());
    Masters.push_back(D->btnOK->LookAndFeel()->MasterLookAndFeel());
    Masters.push_back(D->btnCancel->LookAndFeel()->MasterLookAndFeel());
    Height = D->Font()->Height();
    Owner = D->OwnerWnd;
    D->Close();
  });
  EXPECT_FALSE(uxShowFilterDialog(&Criteria, LinkOf(101), Props, "x", TuxStringValueType::Instance(), &Look, &F));
  // Eight entries: four editors, two radio buttons and two push buttons, each with Look as its
  // master.
  EXPECT_EQ(Masters, std::vector<TuxLookAndFeel*>(8, &Look));
  EXPECT_EQ(Height, -15);
  EXPECT_EQ(Owner, Form->Handle());
}

// One condition replaces every condition of the item; others stay.
TEST_F(CustomFilterDialogTest, OkWithOneConditionReplacesTheItemsConditions) {
  // Column 101 starts with two conditions in a list and column 102 with one at the root, so the
  // test sees both the removal and what must be left alone.
  auto* L = Criteria.Root()->AddItemList(fgoAnd);
  Criteria.AddItem(L, LinkOf(101), fckLike, kWangLike, kWangLike);
  Criteria.AddItem(L, LinkOf(101), fckNotEqual, kLi, kLi);
  Criteria.AddItem(Criteria.Root(), LinkOf(102), fckEqual, 5, "5");
  const bool Ok = Run([&](TuxFilterDialog* D) {
    Select(D->cbOperator1, fboEqual);
    Select(D->cbOperator2, fboNone);  // ignored although editor 2 holds a value
    D->Edit1()->SetEditValue(kLi);
    ClickButton(D->btnOK);
  });
  EXPECT_TRUE(Ok);
  TuxFilterCriteriaItemList* Root = Criteria.Root();
  EXPECT_EQ(Root->BoolOperatorKind(), fgoAnd);
  // The emptied list is gone, not left behind. The new condition is added at the end, so column
  // 102 moves up to index 0, and a lone condition stands directly under the root without a list
  // around it.
  ASSERT_EQ(Root->GetCount(), 2);
  TuxFilterCriteriaItem* Other = ItemAt(Root, 0);
  TuxFilterCriteriaItem* Mine = ItemAt(Root, 1);
  ASSERT_TRUE(Other && Mine);
  EXPECT_EQ(Other->ItemLink(), LinkOf(102));
  EXPECT_EQ(Mine->ItemLink(), LinkOf(101));
  EXPECT_EQ(Mine->OperatorKind(), fckEqual);
  EXPECT_EQ(VarToStr(Mine->Value()), kLi);
  EXPECT_EQ(Mine->DisplayValue(), kLi);
}

TEST_F(CustomFilterDialogTest, ReadsTwoConditionsAndWritesThemBack) {
  auto* L = Criteria.Root()->AddItemList(fgoOr);
  Criteria.AddItem(L, LinkOf(101), fckLike, kWangLike, kWangLike);
  Criteria.AddItem(L, LinkOf(101), fckNotLike, "%\xC0\xEE", "%\xC0\xEE");
  int Op1 = 0, Op2 = 0;
  Variant V1, V2;
  bool IsOr = false, Hints = false;
  const bool Ok = Run([&](TuxFilterDialog* D) {
    Op1 = D->SelectedOperator(D->cbOperator1);
    Op2 = D->SelectedOperator(D->cbOperator2);
    V1 = D->Edit1()->EditValue();
    V2 = D->Edit2()->EditValue();
    IsOr = D->rbOr->Checked() && !D->rbAnd->Checked();
    Hints = D->lblSingle->Visible();
    // Switch to AND with a second "is blank" condition.
    D->rbAnd->SetChecked(true);
    // The second editor still holds its old text. The blank operator must win over it and store a
    // Null.
    Select(D->cbOperator2, fboBlanks);
    ClickButton(D->btnOK);
  });
  EXPECT_EQ(Op1, fboLike);
  EXPECT_EQ(Op2, fboNotLike);
  EXPECT_EQ(VarToStr(V1), kWangLike);  // the stored wildcards come back unchanged
  EXPECT_EQ(VarToStr(V2), "%\xC0\xEE");
  EXPECT_TRUE(IsOr);
  EXPECT_TRUE(Hints);
  ASSERT_TRUE(Ok);
  // The rewritten pair takes the place of the old OR list; a count of 2 would mean that both were
  // kept.
  ASSERT_EQ(Criteria.Root()->GetCount(), 1);
  auto* List = dynamic_cast<TuxFilterCriteriaItemList*>(Criteria.Root()->GetItem(0));
  ASSERT_TRUE(List);
  EXPECT_EQ(List->BoolOperatorKind(), fgoAnd);
  ASSERT_EQ(List->GetCount(), 2);
  EXPECT_EQ(ItemAt(List, 0)->OperatorKind(), fckLike);
  EXPECT_EQ(VarToStr(ItemAt(List, 0)->Value()), kWangLike);
  TuxFilterCriteriaItem* Blank = ItemAt(List, 1);
  // There is no operator kind of its own for blank: it is stored as equal to Null, with "blank" as
  // the text to display.
  EXPECT_EQ(Blank->OperatorKind(), fckEqual);
  EXPECT_TRUE(VarIsNull(Blank->Value()));
  EXPECT_EQ(Blank->DisplayValue(), "blank");
}

// A NOT OR list shows as OR and stays negated after OK, also with one
// condition left.
TEST_F(CustomFilterDialogTest, NotListsKeepTheirNegation) {
  auto* L = Criteria.Root()->AddItemList(fgoNotOr);
  Criteria.AddItem(L, LinkOf(101), fckEqual, kLi, kLi);
  Criteria.AddItem(L, LinkOf(101), fckEqual, kWangLike, kWangLike);
  bool IsOr = false;
  ASSERT_TRUE(Run([&](TuxFilterDialog* D) {
    IsOr = D->rbOr->Checked();
    ClickButton(D->btnOK);
  }));
  EXPECT_TRUE(IsOr);
  auto* List = dynamic_cast<TuxFilterCriteriaItemList*>(Criteria.Root()->GetItem(0));
  ASSERT_TRUE(List);
  EXPECT_EQ(List->BoolOperatorKind(), fgoNotOr);
  EXPECT_EQ(List->GetCount(), 2);

  // Runs on the NOT OR list that the first OK wrote back, now with AND and no second condition.
  ASSERT_TRUE(Run([&](TuxFilterDialog* D) {
    D->rbAnd->SetChecked(true);
    Select(D->cbOperator2, fboNone);
    ClickButton(D->btnOK);
  }));
  ASSERT_EQ(Criteria.Root()->GetCount(), 1);
  List = dynamic_cast<TuxFilterCriteriaItemList*>(Criteria.Root()->GetItem(0));
  ASSERT_TRUE(List);
  // The negation lives in the list's operator, so the list has to stay even around a single
  // condition. A plain condition would have moved to the root, as in the test for one condition.
  EXPECT_EQ(List->BoolOperatorKind(), fgoNotAnd);
  ASSERT_EQ(List->GetCount(), 1);
  EXPECT_EQ(VarToStr(ItemAt(List, 0)->Value()), kLi);
}

// An invalid value keeps the dialog open with the message; Cancel and
// Escape close it and change nothing.
TEST_F(CustomFilterDialogTest, InvalidValueKeepsItOpenCancelAndEscapeChangeNothing) {
  Criteria.AddItem(Criteria.Root(), LinkOf(101), fckGreater, 5, "5");
  bool StillOpen = false;
  AnsiString Typed;
  const bool Ok = Run(
      [&](TuxFilterDialog* D) {
        D->Edit1()->SetFocus();
        Pump();
        // The typed X replaces the 5 that the editor opened with, so the text is "X" and not "5X",
        // and it cannot be turned into an integer.
        hb->KeyDown('X', false, "X");
        hb->KeyUp('X');
        Pump();
        Typed = static_cast<TuxTextEdit*>(D->Edit1())->Text();
        ClickButton(D->btnOK);
        // What the modal loop asks next, while this step still runs.
        StillOpen = D->ModalResult() == mrOk && !D->CloseQuery();
        // OK cannot end the dialog while the value is invalid, so Cancel has to, or Run would not
        // return.
        ClickButton(D->btnCancel);
      },
      TuxIntegerValueType::Instance());
  EXPECT_FALSE(Ok);
  EXPECT_EQ(Typed, "X");
  EXPECT_TRUE(StillOpen);
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors.back(), "Invalid value");

  bool EscapeCancels = false;
  const bool Ok2 = Run(
      [&](TuxFilterDialog* D) {
        // Both changes are valid, so OK would have accepted them. That the criteria still say
        // greater than 5 is therefore due to Escape.
        Select(D->cbOperator1, fboLess);
        D->Edit1()->SetEditValue(9);
        D->Edit1()->SetFocus();
        Pump();
        hb->Key(VK_ESCAPE);
        Pump();
        EscapeCancels = D->ModalResult() == mrCancel;
        if (!EscapeCancels) D->Close();  // a failure above leaves no dialog behind
      },
      TuxIntegerValueType::Instance());
  EXPECT_FALSE(Ok2);
  EXPECT_TRUE(EscapeCancels);
  ASSERT_EQ(Criteria.Root()->GetCount(), 1);
  TuxFilterCriteriaItem* Item = ItemAt(Criteria.Root(), 0);
  EXPECT_EQ(Item->OperatorKind(), fckGreater);
  EXPECT_EQ(VarToStr(Item->Value()), "5");
}

// The criteria's wildcards are valid characters of a value editor only
// while its operator is like or not like.
TEST_F(CustomFilterDialogTest, WildcardsFollowTheChosenOperator) {
  Criteria.SetPercentWildcard('*');
  // Looks a character up in the set of the editor's active properties. The index goes through
  // unsigned char so that characters from 0x80 up do not become negative.
  auto Valid = [](TuxCustomEdit* E, char C) {
    return static_cast<TuxCustomTextEditProperties*>(E->GetActiveProperties())
        ->ValidChars()[static_cast<unsigned char>(C)];
  };
  // Each flag starts as the opposite of what is expected, so a step that did not run fails every
  // check.
  bool Like1 = false, Equal1 = true, Empty2 = true, NotLike2 = false, Hints = false, Percent = true;
  Run([&](TuxFilterDialog* D) {
    Like1 = Valid(D->Edit1(), '*') && Valid(D->Edit1(), '_');
    Percent = Valid(D->Edit1(), '%');
    // The second operator is still "none" at this point, so its editor does not accept the
    // wildcard either.
    Empty2 = Valid(D->Edit2(), '*');
    Select(D->cbOperator1, fboEqual);
    Equal1 = Valid(D->Edit1(), '*') || Valid(D->Edit1(), '_');
    Select(D->cbOperator2, fboNotLike);
    NotLike2 = Valid(D->Edit2(), '*') && Valid(D->Edit2(), '_');
    // The first operator is now equal, but not like in the second row is enough to keep the hints
    // on screen.
    Hints = D->lblSingle->Visible() && D->lblSeries->Visible();
    D->Close();
  });
  EXPECT_TRUE(Like1);
  EXPECT_FALSE(Percent);
  EXPECT_FALSE(Empty2);
  EXPECT_FALSE(Equal1);
  EXPECT_TRUE(NotLike2);
  EXPECT_TRUE(Hints);
}


// Tab and Shift+Tab walk the whole dialog in its tab order, from the first
// operator through both conditions to the buttons and back.
TEST_F(CustomFilterDialogTest, TabAndShiftTabReachEveryControlInOrder) {
  std::vector<AnsiString> Forward, Backward;
  Run([&](TuxFilterDialog* D) {
    const std::vector<std::pair<TWinControl*, AnsiString>> Named = {
        {D->cbOperator1, "op1"}, {D->Edit1(), "value1"}, {D->rbAnd, "and"},   {D->rbOr, "or"},
        {D->cbOperator2, "op2"}, {D->Edit2(), "value2"}, {D->btnOK, "ok"}, {D->btnCancel, "cancel"}};
    auto FocusedName = [&]() -> AnsiString {
      for (const auto& [C, Name] : Named) {
        auto* Editor = dynamic_cast<TuxCustomEdit*>(C);  // focused through its inner edit
        if (Editor ? Editor->Focused() : C->Focused()) return Name;
      }
      return "?";
    };
    D->cbOperator1->SetFocus();
    Pump();
    Forward.push_back(FocusedName());
    // Six presses lead from the first operator to Cancel: the start and six stops make seven
    // names.
    for (int I = 0; I < 6; ++I) {
      hb->Key(VK_TAB);
      Pump();
      Forward.push_back(FocusedName());
    }
    for (int I = 0; I < 6; ++I) {
      hb->Key(VK_TAB, HeadlessBackend::Shift);
      Pump();
      Backward.push_back(FocusedName());
    }
    ClickButton(D->btnCancel);
  });
  // "or" is in Named but not here: the two radio buttons share one tab stop, at the checked one.
  const std::vector<AnsiString> Expected = {"op1", "value1", "and", "op2", "value2", "ok", "cancel"};
  EXPECT_EQ(Forward, Expected);
  // The way back starts on Cancel, which is not recorded again, so six names remain.
  const std::vector<AnsiString> ExpectedBack = {"ok", "value2", "op2", "and", "value1", "op1"};
  EXPECT_EQ(Backward, ExpectedBack);
}

}  // namespace uxfilterdialog_test
