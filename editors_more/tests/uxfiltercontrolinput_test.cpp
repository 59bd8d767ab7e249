// The filter builder driven like a user drives it: keys and mouse clicks on a
// real window of the headless backend, the row menu, the drop-down lists and
// the value editor; applying to the link; filter streams and files, including
// broken, foreign and truncated ones; the published properties.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <signal.h>
#include <sys/resource.h>

#include "data/uxvariants.h"
#include "editors_more/tests/filtercontroltest.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxspinedit.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/stdctrls.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"

namespace uxfiltercontrol_test {

class FilterInputTest : public FilterControlTest {
 protected:
  std::vector<AnsiString> Errors;
  void SetUp() override {
    FilterControlTest::SetUp();
    Application->OnException = TExceptionEvent(this, &FilterInputTest::Record);
    FC->SetFocus();
    Pump();
  }
  void Record(TObject*, Exception* E) { Errors.push_back(E->Message); }
  void Press(unsigned Vk, unsigned Mods = 0) {
    hb->Key(Vk, Mods);
    Pump();
  }
  // Clicks the middle of a rectangle of the control's client area, then
  // presses Keys (into what the click opened).
  void ClickAt(const TRect& R, const std::vector<unsigned>& Keys = {}) {
    hb->AdvanceClock(2000);
    const TPoint P = At(FC, (R.left + R.right) / 2, (R.top + R.bottom) / 2);
    hb->Click(P.x, P.y);
    for (unsigned K : Keys) hb->Key(K);
    Pump();
  }
  TuxFilterControlPart Part() { return FC->FocusedInfo().HitTest; }
  // Loads "名称 like '%王%'" and "排序 between 20 and 30" into a NOT AND group.
  void LoadSample() {
    TuxFilterControlCriteria Source;
    Source.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
    auto* G = Source.Root()->AddItemList(fgoNotAnd);
    Source.AddItem(G, LinkOf(102), fckBetween, uxMakeVarArray2(20, 30), "20;30");
    Load(Source);
    Pump();
  }
};

// ---- keyboard ----

TEST_F(FilterInputTest, KeysMoveTheFocusOverPartsAndRows) {
  LoadSample();  // rows: root, like, group, between
  FC->SetWantTabs(true);
  struct Step {
    unsigned Key, Mods;
    int Row;
    TuxFilterControlPart Part;
    int Value;
  } Steps[] = {
      {VK_RIGHT, 0, 0, fcpBoolOperator, -1},  // no wrap at the end of the root
      {VK_TAB, 0, 1, fcpButton, -1},          // Tab wraps onto the next row's button
      {VK_TAB, 0, 1, fcpItem, -1},
      {VK_TAB, 0, 1, fcpOperator, -1},
      {VK_TAB, 0, 1, fcpValue, 0},
      {VK_TAB, 0, 2, fcpButton, -1},
      {VK_TAB, hb->Shift, 1, fcpValue, 0},    // Shift+Tab back to the previous row's last part
      {VK_LEFT, 0, 1, fcpOperator, -1},
      {VK_DOWN, 0, 2, fcpBoolOperator, -1},   // Down lands on the first part
      {VK_DOWN, 0, 3, fcpItem, -1},
      {VK_RIGHT, 0, 3, fcpOperator, -1},
      {VK_RIGHT, 0, 3, fcpValue, 0},
      {VK_RIGHT, 0, 3, fcpValue, 1},
      {VK_RIGHT, 0, 3, fcpValue, 1},          // no wrap after the last value
      {VK_DOWN, 0, 3, fcpAddCondition, -1},   // from the last row to the add-condition line
      {VK_UP, 0, 3, fcpItem, -1},
      {VK_UP, 0, 2, fcpBoolOperator, -1},
      {VK_LEFT, 0, 2, fcpButton, -1},
      {VK_LEFT, 0, 2, fcpButton, -1},         // no wrap from a button
  };
  FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
  for (const Step& S : Steps) {
    SCOPED_TRACE(testing::Message() << "key " << S.Key << " to row " << S.Row);
    Press(S.Key, S.Mods);
    EXPECT_EQ(FC->FocusedRow(), FC->Rows(S.Row));
    EXPECT_EQ(Part(), S.Part);
    if (S.Part == fcpValue) {
      EXPECT_EQ(FC->FocusedInfo().ValueIndex, S.Value);
    }
  }
  EXPECT_TRUE(FC->Focused());
}

// With WantTabs, Tab moves between parts and Ctrl+Tab leaves for the next control.
TEST_F(FilterInputTest, CtrlTabLeavesTheBuilder) {
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(10, 250, 100, 20);
  FC->SetWantTabs(true);
  FC->AddCondition(nullptr);
  FC->SetFocus();
  Pump();
  Press(VK_TAB);
  EXPECT_TRUE(FC->Focused());
  EXPECT_EQ(Part(), fcpOperator);
  Press(VK_TAB, hb->Ctrl);
  EXPECT_TRUE(Other->Focused());
}

TEST_F(FilterInputTest, TypedValuesAreStoredByEnterAndDroppedByEscape) {
  FC->AddCondition(nullptr);
  Cond(1)->SetItemIndex(1);  // 排序, an integer
  Cond(1)->SetOperator(fboEqual);
  FC->SetFocusedHit(Cond(1), fcpValue, 0);
  Press('4');  // typing on a value opens its editor with the character in it
  ASSERT_NE(FC->ValueEditor(), nullptr);
  EXPECT_EQ(FC->Busy(), fcbValueEditor);
  EXPECT_EQ(FC->ValueEditor()->Text(), "4");
  EXPECT_TRUE(Cond(1)->Values()->IsSelected(0));  // drawn selected while its editor has the focus
  Press('2');
  Press(VK_RETURN);
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  EXPECT_TRUE(FC->Focused());
  EXPECT_EQ(Cond(1)->Values()->Values(0).Value.AsInteger(), 42);  // converted to the item's type
  EXPECT_EQ(Cond(1)->Values()->Values(0).ValueText, "42");

  Press(VK_RETURN);  // Enter on a value opens the editor with the value in it
  ASSERT_NE(FC->ValueEditor(), nullptr);
  EXPECT_EQ(FC->ValueEditor()->Text(), "42");
  Press('7');
  Press(VK_ESCAPE);
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  EXPECT_EQ(Cond(1)->Values()->Values(0).Value.AsInteger(), 42);
  FC->BuildCriteria();
  EXPECT_EQ(FC->GetFilterText(), "(SORTNO = 42)");

  Press(VK_RETURN);  // an editor open when the rows go is dropped with them
  ASSERT_NE(FC->ValueEditor(), nullptr);
  FC->Clear();
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  EXPECT_EQ(FC->Busy(), fcbNone);
  EXPECT_EQ(FC->RowCount(), 1);
}

// Backspace and Ctrl+V on a focused value open its editor and act in it, as
// a typed character does; Tab, consumed as navigation, opens nothing.
TEST_F(FilterInputTest, BackspaceAndPasteOnAValueOpenItsEditor) {
  FC->SetWantTabs(true);
  FC->AddCondition(nullptr);
  Cond(1)->SetItemIndex(1);  // 排序, an integer
  Cond(1)->SetOperator(fboEqual);
  FC->SetFocusedHit(Cond(1), fcpValue, 0);
  Press('1');
  Press('2');
  Press(VK_RETURN);
  ASSERT_EQ(Cond(1)->Values()->Values(0).ValueText, "12");

  Press(VK_BACK);
  ASSERT_NE(FC->ValueEditor(), nullptr);
  EXPECT_EQ(FC->ValueEditor()->Text(), "");
  Press('5');
  Press(VK_RETURN);
  EXPECT_EQ(Cond(1)->Values()->Values(0).ValueText, "5");

  hb->SetDesktopClipboardText("34");
  Press('V', hb->Ctrl);
  ASSERT_NE(FC->ValueEditor(), nullptr);
  EXPECT_EQ(FC->ValueEditor()->Text(), "34");
  Press(VK_RETURN);
  EXPECT_EQ(Cond(1)->Values()->Values(0).Value.AsInteger(), 34);

  FC->SetFocusedHit(Cond(1), fcpOperator);
  Press(VK_TAB);  // onto the value: no editor
  EXPECT_EQ(Part(), fcpValue);
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(FilterInputTest, ChineseValueTypedThroughTheInputMethod) {
  FC->AddCondition(nullptr);  // 名称 like
  FC->SetFocusedHit(Cond(1), fcpValue, 0);
  Press(VK_RETURN);
  ASSERT_NE(FC->ValueEditor(), nullptr);
  hb->CommitText("%王%");
  Pump();
  Press(VK_DOWN);  // Down stores the value and moves to the next row (the add-condition line)
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  EXPECT_EQ(Part(), fcpAddCondition);
  EXPECT_EQ(Cond(1)->Values()->Values(0).ValueText, kWang);
  EXPECT_EQ(FC->GetFilterCaption(), "(" + AnsiString(kName) + " LIKE " + kWang + ")");
}

TEST_F(FilterInputTest, AnInvalidValueKeepsTheEditorAndBlocksClicks) {
  FC->AddCondition(nullptr);
  Cond(1)->SetItemIndex(1);
  Cond(1)->SetOperator(fboEqual);
  FC->SetFocusedHit(Cond(1), fcpValue, 0);
  Press('X');
  Press(VK_RETURN);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "Invalid value");
  ASSERT_NE(FC->ValueEditor(), nullptr);
  EXPECT_TRUE(FC->PendingInvalid());
  EXPECT_TRUE(Cond(1)->Values()->Values(0).Value.IsNull());
  // A click on the add-condition line does nothing while the value is invalid.
  const TRect Add = FC->ViewInfo()->AddConditionRect;
  ClickAt(Add);
  EXPECT_EQ(FC->RowCount(), 2);
  // Mend the value: editing ends and clicks work again.
  FC->ValueEditor()->SetFocus();
  FC->ValueEditor()->SetText("5");
  Press(VK_RETURN);
  EXPECT_FALSE(FC->PendingInvalid());
  EXPECT_EQ(Cond(1)->Values()->Values(0).Value.AsInteger(), 5);
  ClickAt(FC->ViewInfo()->AddConditionRect);
  EXPECT_EQ(FC->RowCount(), 3);
}

TEST_F(FilterInputTest, InsertAddsAndCtrlDeleteRemovesValuesThenTheRow) {
  FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
  Press(VK_INSERT);
  ASSERT_EQ(FC->RowCount(), 2);
  TuxConditionViewInfo* C = Cond(1);
  C->SetOperator(fboInList);
  FC->SetFocusedHit(C, fcpAddValue);
  Press(VK_RETURN);  // the "+" button
  Press(VK_RETURN);  // opens the new value's editor
  ASSERT_NE(FC->ValueEditor(), nullptr);
  Press(VK_DELETE, hb->Ctrl);  // inside the editor: cancels and removes the value
  EXPECT_EQ(C->Values()->Count(), 1);
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  Press(VK_DELETE, hb->Ctrl);  // the last value takes the row along
  EXPECT_EQ(FC->RowCount(), 1);
}

// Each item's values are entered in an editor of its own kind, which the
// builder keeps and reuses per kind; the kind's helper decides the operators.
TEST_F(FilterInputTest, EachItemIsEditedByAnEditorOfItsKind) {
  std::unique_ptr<TuxCustomEditProperties> Spin(NewObject<TuxSpinEditProperties>(nullptr));
  std::unique_ptr<TuxCustomEditProperties> Date(NewObject<TuxDateEditProperties>(nullptr));
  Link->Props[1] = Spin.get();
  Link->Props[2] = Date.get();
  struct Case {
    int Item;
    TClass EditClass;
    bool Like, Today;
  } Cases[] = {
      {0, TuxTextEdit::StaticClass(), true, false},   // no properties: a text editor
      {1, TuxSpinEdit::StaticClass(), false, false},
      {2, TuxDateEdit::StaticClass(), false, true},
  };
  std::vector<TuxCustomEdit*> Seen;
  for (int Round = 0; Round < 2; ++Round)
    for (const Case& K : Cases) {
      SCOPED_TRACE(testing::Message() << "item " << K.Item << " round " << Round);
      FC->Clear();
      FC->AddCondition(nullptr);
      TuxConditionViewInfo* C = Cond(1);
      C->SetItemIndex(K.Item);
      EXPECT_EQ(C->SupportedOperators().test(fboLike), K.Like);
      EXPECT_EQ(C->SupportedOperators().test(fboToday), K.Today);
      C->SetOperator(fboEqual);
      FC->SetFocusedHit(C, fcpValue, 0);
      Press(VK_RETURN);
      TuxCustomEdit* E = FC->ValueEditor();
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(E->ClassType(), K.EditClass);
      EXPECT_EQ(E->Parent(), FC);
      EXPECT_TRUE(E->Focused());
      if (Round == 0)
        Seen.push_back(E);
      else
        EXPECT_EQ(E, Seen[std::size_t(K.Item)]);  // the same editor again
      Press(VK_ESCAPE);
      EXPECT_EQ(FC->ValueEditor(), nullptr);
      EXPECT_EQ(E->Parent(), nullptr);
      EXPECT_TRUE(FC->Focused());
    }
  EXPECT_EQ(FC->EditorCache()->Count(), 3);
  FC->Clear();
  Link->Props[1] = Link->Props[2] = nullptr;
}

// The date editor's calendar belongs to the value editor: opening it keeps
// the editor open, Escape closes only the calendar, Enter then stores.
TEST_F(FilterInputTest, DateEditorCalendarKeepsTheEditorOpen) {
  std::unique_ptr<TuxCustomEditProperties> Date(NewObject<TuxDateEditProperties>(nullptr));
  Link->Props[2] = Date.get();
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* C = Cond(1);
  C->SetItemIndex(2);
  C->SetOperator(fboEqual);
  C->Values()->Values(0) = TuxValueInfo{Variant::FromDate(EncodeDate(2026, 3, 1)), "2026-03-01"};
  FC->SetFocusedHit(C, fcpValue, 0);
  Press(VK_RETURN);
  auto* E = dynamic_cast<TuxDateEdit*>(FC->ValueEditor());
  ASSERT_NE(E, nullptr);
  Press(VK_F4);
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(FC->ValueEditor(), E);
  Press(VK_ESCAPE);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(FC->ValueEditor(), E);
  Press(VK_RETURN);
  EXPECT_EQ(FC->ValueEditor(), nullptr);
  // The item's value type is a string: the date comes back as its text.
  EXPECT_EQ(C->Values()->Values(0).ValueText, DateToStr(EncodeDate(2026, 3, 1)));
  EXPECT_EQ(VarToStr(C->Values()->Values(0).Value), DateToStr(EncodeDate(2026, 3, 1)));
  FC->Clear();
  Link->Props[2] = nullptr;
}

// Tab in a value editor stores the value; with WantTabs it moves to the next
// part, without it the editor leaves Tab to the dialog (the next control).
TEST_F(FilterInputTest, TabInAValueEditor) {
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(10, 250, 100, 20);
  for (bool Want : {true, false}) {
    SCOPED_TRACE(Want ? "with tabs" : "without tabs");
    FC->SetWantTabs(Want);
    FC->Clear();
    FC->AddCondition(nullptr);
    Cond(1)->SetItemIndex(1);
    Cond(1)->SetOperator(fboBetween);
    FC->SetFocus();
    FC->SetFocusedHit(Cond(1), fcpValue, 0);
    Pump();
    Press('7');
    ASSERT_NE(FC->ValueEditor(), nullptr);
    Press(VK_TAB);
    EXPECT_EQ(FC->ValueEditor(), nullptr);
    EXPECT_EQ(Cond(1)->Values()->Values(0).Value.AsInteger(), 7);
    EXPECT_EQ(FC->Focused(), Want);
    EXPECT_EQ(Other->Focused(), !Want);
    if (Want) {
      EXPECT_EQ(Part(), fcpValue);
      EXPECT_EQ(FC->FocusedInfo().ValueIndex, 1);
    }
  }
}

// Freeing the builder while a value editor is open, or after a row whose
// editor data a cached editor still holds went away, frees everything once.
TEST_F(FilterInputTest, FreeingTheBuilderWithAnEditorOpenIsSafe) {
  std::unique_ptr<TuxCustomEditProperties> Date(NewObject<TuxDateEditProperties>(nullptr));
  Link->Props[2] = Date.get();
  struct Case {
    const char* Name;
    int Item;
    bool RemoveRow;
  } Cases[] = {
      {"text editor open", 0, false},
      {"date editor open", 2, false},
      {"date edited, then its row removed", 2, true},
  };
  const int Controls = Form->ControlCount();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* B = NewObject<TuxFilterControl>(Form);
    B->SetParent(Form);
    B->SetBounds(10, 220, 420, 120);
    B->SetLinkComponent(Link);
    B->AddCondition(nullptr);
    auto* C = dynamic_cast<TuxConditionViewInfo*>(B->Rows(1));
    ASSERT_NE(C, nullptr);
    C->SetItemIndex(K.Item);
    C->SetOperator(fboEqual);
    B->SetFocus();
    B->SetFocusedHit(C, fcpValue, 0);
    Pump();
    Press(VK_RETURN);
    ASSERT_NE(B->ValueEditor(), nullptr);
    if (K.RemoveRow) {
      Press(VK_ESCAPE);
      B->SetFocusedHit(C, fcpItem);
      B->RemoveRow();
      EXPECT_EQ(B->RowCount(), 1);
    }
    delete B;
    Pump();
    EXPECT_EQ(Form->ControlCount(), Controls);
  }
  Link->Props[2] = nullptr;
}

// ---- mouse, lists and menu ----

TEST_F(FilterInputTest, ListsPickItemOperatorAndBooleanOperator) {
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* C = Cond(1);
  ClickAt(C->ItemRect);
  EXPECT_EQ(FC->Busy(), fcbItemList);
  ASSERT_TRUE(FC->ComboBox()->DroppedDown());
  EXPECT_EQ(FC->ComboBox()->Properties()->Items()->Count(), 3);
  Press(VK_DOWN);  // 排序
  Press(VK_RETURN);
  EXPECT_EQ(FC->Busy(), fcbNone);
  EXPECT_FALSE(FC->ComboBox()->Visible());
  EXPECT_EQ(C->ItemText, kOrder);
  // A new item resets operator and values: an integer item is not offered
  // "like" by the text editor's helper, so it starts on the lowest operator.
  EXPECT_EQ(C->Operator(), fboEqual);
  EXPECT_EQ(Part(), fcpOperator);
  EXPECT_TRUE(FC->Focused());

  ClickAt(C->OperatorRect);
  ASSERT_EQ(FC->Busy(), fcbOperatorList);
  const int Between = FC->ComboBox()->Properties()->Items()->IndexOf("between");
  EXPECT_EQ(FC->ComboBox()->Properties()->Items()->IndexOf("like"), -1);
  EXPECT_EQ(FC->ComboBox()->ItemIndex(), FC->ComboBox()->Properties()->Items()->IndexOf("equals"));
  for (int I = FC->ComboBox()->ItemIndex(); I < Between; ++I) Press(VK_DOWN);
  Press(VK_SPACE);  // Space picks like Enter
  EXPECT_EQ(C->Operator(), fboBetween);
  EXPECT_EQ(C->Values()->Count(), 2);
  EXPECT_EQ(Part(), fcpValue);

  C->Values()->Values(0) = TuxValueInfo{3, "3"};
  FC->SetFocusedHit(C, fcpOperator);
  Press(VK_RETURN);
  ASSERT_EQ(FC->Busy(), fcbOperatorList);
  for (int I = Between; I > FC->ComboBox()->Properties()->Items()->IndexOf("equals"); --I) Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(C->Operator(), fboEqual);
  ASSERT_EQ(C->Values()->Count(), 1);
  EXPECT_EQ(C->Values()->Values(0).ValueText, "3");

  // Escape closes the list and changes nothing, the focus stays.
  FC->SetFocusedHit(C, fcpItem);
  Press(VK_RETURN);
  ASSERT_EQ(FC->Busy(), fcbItemList);
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_EQ(FC->Busy(), fcbNone);
  EXPECT_FALSE(FC->ComboBox()->Visible());
  EXPECT_EQ(C->ItemText, kOrder);
  EXPECT_EQ(C->Operator(), fboEqual);
  EXPECT_EQ(Part(), fcpItem);
  EXPECT_TRUE(FC->Focused());

  ClickAt(FC->Root()->BoolOperatorRect);
  ASSERT_EQ(FC->Busy(), fcbBoolOperatorList);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(FC->Root()->BoolOperator(), fgoNotOr);
  EXPECT_EQ(FC->Root()->BoolOperatorText, "NOT OR");
}

// With SortItems the item list is sorted, and each entry still picks its item.
TEST_F(FilterInputTest, SortedItemListPicksTheRightItem) {
  Link->Captions[0] = "b";
  Link->Captions[1] = "c";
  Link->Captions[2] = "a";
  FC->SetSortItems(true);
  FC->AddCondition(nullptr);
  TuxConditionViewInfo* C = Cond(1);
  EXPECT_EQ(C->ItemIndex(), 2);
  ClickAt(C->ItemRect);
  ASSERT_EQ(FC->Busy(), fcbItemList);
  EXPECT_EQ(FC->ComboBox()->Properties()->Items()->Strings(0), "a");
  EXPECT_EQ(FC->ComboBox()->Properties()->Items()->Strings(2), "c");
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->ItemText, "c");
}

TEST_F(FilterInputTest, RowMenuAddsAndRemovesRows) {
  struct Case {
    const char* Name;
    std::vector<unsigned> Keys;
    int RowsAfter;
  } Cases[] = {
      {"add condition", {'C'}, 3},
      {"add group", {'G'}, 4},  // a group with its condition
      {"remove row", {'R'}, 1},
      {"escape", {VK_ESCAPE}, 2},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    FC->Clear();
    FC->AddCondition(nullptr);
    ClickAt(Cond(1)->ButtonRect, K.Keys);
    EXPECT_EQ(FC->RowCount(), K.RowsAfter);
    EXPECT_EQ(FC->Busy(), fcbNone);
  }
  // On the root: "Clear &All" and the separator only when there are rows.
  FC->Clear();
  ClickAt(FC->Root()->ButtonRect, {VK_ESCAPE});
  TMenuItem* Items = FC->RowMenu()->Items();
  EXPECT_FALSE(Items->Items(3)->Visible());
  FC->AddCondition(nullptr);
  FC->AddCondition(nullptr);
  ClickAt(FC->Root()->ButtonRect, {'A'});
  EXPECT_EQ(Items->Items(3)->Caption(), "Clear &All");
  EXPECT_EQ(FC->RowCount(), 1);
}

TEST_F(FilterInputTest, HotTrackingFollowsTheMouse) {
  LoadSample();
  TuxConditionViewInfo* C = Cond(3);
  const TRect V = C->Values()->Values(1).ValueRect;
  const TPoint P = At(FC, V.left + 2, (V.top + V.bottom) / 2);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(FC->HotTrack().Row, C);
  EXPECT_EQ(FC->HotTrack().HitTest, fcpValue);
  EXPECT_EQ(FC->HotTrack().ValueIndex, 1);
  EXPECT_TRUE(C->Values()->IsSelected(1));
  EXPECT_EQ(FC->Cursor(), crHandPoint);
  const TPoint Out = At(FC, FC->Width() - 5, FC->Height() - 5);
  hb->MouseMove(Out.x, Out.y);
  Pump();
  EXPECT_EQ(FC->HotTrack().HitTest, fcpNone);
  EXPECT_FALSE(C->Values()->IsSelected(1));
  EXPECT_EQ(FC->Cursor(), crDefault);
  // Leaving the control for the form clears the hot part.
  const TRect B = FC->Root()->ButtonRect;
  const TPoint OnButton = At(FC, B.left + 2, B.top + 2);
  hb->MouseMove(OnButton.x, OnButton.y);
  Pump();
  EXPECT_EQ(FC->Root()->ButtonState, uxbsHot);
  const TPoint OnForm = At(Form, 5, FC->Top() + FC->Height() + 20);
  hb->MouseMove(OnForm.x, OnForm.y);
  Pump();
  hb->AdvanceClock(20);  // the mouse-leave polling
  Pump();
  EXPECT_EQ(FC->HotTrack().HitTest, fcpNone);
  EXPECT_EQ(FC->Root()->ButtonState, uxbsNormal);
}

// The hot look of the parts that have one, stacked: a row's button, the "+"
// of a value list and the add-condition button, each under the mouse.
TEST_F(FilterInputTest, HotPartsLook) {
  TuxFilterControlCriteria Source;
  Variant V = uxMakeVarArray1(kName);
  uxVarArrayAppend(V, kOrder);
  Source.AddItem(nullptr, LinkOf(101), fckInList, V, AnsiString(kName) + ";" + kOrder);
  Load(Source);
  FC->SetFocusedHit(FC->Root(), fcpBoolOperator);
  Pump();
  TuxConditionViewInfo* C = Cond(1);
  const TRect Parts[] = {C->ButtonRect, C->Values()->AddButtonRect, FC->ViewInfo()->AddConditionRect};
  const TuxButtonState* States[] = {&C->ButtonState, &C->Values()->AddButtonState,
                                    &FC->ViewInfo()->AddConditionButtonState};
  const int H = 3 * FC->ViewInfo()->RowHeight;
  TRawImage Sheet;
  Sheet.Width = FC->Width();
  for (int I = 0; I < 3; ++I) {
    const TPoint P = At(FC, Parts[I].left + 2, Parts[I].top + 2);
    hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_EQ(*States[I], uxbsHot) << I;
    TRawImage Shot = FC->PaintToBitmap()->ToRawImage();
    Sheet.Pixels.insert(Sheet.Pixels.end(), Shot.Pixels.begin(), Shot.Pixels.begin() + std::size_t(H) * Shot.Width);
    Sheet.Height += H;
  }
  EXPECT_TRUE(MatchesReference(Sheet, "editors_more/tests/ref", "filtercontrol_hot"));
}

// ---- what a hot change repaints ----

// Four conditions under the root: a text value, a number, a range of two
// values, and a list of two values with its "+" button. The mouse is moved
// with only the mouse messages handed on, so what a move invalidated is
// still pending when it is read.
class FilterHotRepaintTest : public FilterInputTest {
 protected:
  enum class Spot { Value, Item, Operator, Button, AddValue, AddCondition };
  struct Target {
    Spot Kind;
    int Row = 0;
    int Index = 0;
  };
  static constexpr int kAddCondition = 5;  // an area number after the rows 0..4

  void SetUp() override {
    FilterInputTest::SetUp();
    TuxFilterControlCriteria Source;
    Source.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
    Source.AddItem(nullptr, LinkOf(102), fckEqual, 5, "5");
    Source.AddItem(nullptr, LinkOf(102), fckBetween, uxMakeVarArray2(20, 30), "20;30");
    Variant V = uxMakeVarArray1(kName);
    uxVarArrayAppend(V, kOrder);
    Source.AddItem(nullptr, LinkOf(101), fckInList, V, AnsiString(kName) + ";" + kOrder);
    Load(Source);
    Pump();
  }
  TPoint PointOf(const Target& T) {
    TRect R{};
    switch (T.Kind) {
      case Spot::Value: R = Cond(T.Row)->Values()->Values(T.Index).ValueRect; break;
      case Spot::Item: R = Cond(T.Row)->ItemRect; break;
      case Spot::Operator: R = Cond(T.Row)->OperatorRect; break;
      case Spot::Button: R = FC->Rows(T.Row)->ButtonRect; break;
      case Spot::AddValue: R = Cond(T.Row)->Values()->AddButtonRect; break;
      case Spot::AddCondition: R = FC->ViewInfo()->AddConditionRect; break;
    }
    return TPoint{R.left + 2, (R.top + R.bottom) / 2};
  }
  void MoveOnly(const Target& T) {
    const TPoint P = At(FC, PointOf(T).x, PointOf(T).y);
    hb->MouseMove(P.x, P.y);
    MSG M;
    while (PeekMessageA(&M, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageA(&M);
    }
  }
  // An area of the client: a row, or the add-condition button.
  TRect Area(int A) {
    TRect R = A == kAddCondition ? FC->ViewInfo()->AddConditionRect : FC->Rows(A)->RowRect;
    RECT Client;
    GetClientRect(FC->Handle(), &Client);
    IntersectRect(&R, &R, &Client);
    return R;
  }
  std::vector<std::uint32_t> Screen() {
    const TPoint TL = At(FC, 0, 0);
    return hb->ComposeScreen(RECT{TL.x, TL.y, TL.x + FC->Width(), TL.y + FC->Height()});
  }
  std::uint32_t ScreenRgb(TPoint P) {
    const TPoint S = At(FC, P.x, P.y);
    return hb->ScreenPixel(S.x, S.y) & 0xFFFFFF;
  }
  static std::uint32_t Rgb(TColor C) {
    const std::uint32_t V = ColorToRGB(C);
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
  }
  // A point on the background of a hot value: selected values are widened to
  // the minimum value width, well past their short text.
  TPoint HotValueBackground(const Target& T) {
    const TRect R = Cond(T.Row)->Values()->Values(T.Index).ValueRect;
    return TPoint{R.right - 3, (R.top + R.bottom) / 2};
  }
};

// A move repaints the row that lost its hot look and the row that gained
// one, and the add-condition button only when its look changed; texts have
// no hot look. The screen afterwards is what a full layout paints.
TEST_F(FilterHotRepaintTest, AHotChangeRepaintsOnlyTheRowsWhoseHotPartChanged) {
  using S = Spot;
  struct Case {
    const char* Name;
    Target From, To;
    std::vector<int> Repainted, Untouched;
  } Cases[] = {
      {"value to a value of another row", {S::Value, 1}, {S::Value, 3, 1}, {1, 3}, {0, 2, 4, kAddCondition}},
      {"value to the other value of its row", {S::Value, 3, 0}, {S::Value, 3, 1}, {3}, {0, 1, 2, 4, kAddCondition}},
      {"value to an operator of another row", {S::Value, 1}, {S::Operator, 3}, {1}, {0, 2, 3, 4, kAddCondition}},
      {"button to a button", {S::Button, 2}, {S::Button, 4}, {2, 4}, {0, 1, 3, kAddCondition}},
      {"value to the row's \"+\"", {S::Value, 4, 0}, {S::AddValue, 4}, {4}, {0, 1, 2, 3, kAddCondition}},
      {"value to the add-condition button", {S::Value, 2}, {S::AddCondition}, {2, kAddCondition}, {1, 3, 4}},
      {"add-condition button to a value", {S::AddCondition}, {S::Value, 1}, {1, kAddCondition}, {2, 3, 4}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    MoveOnly(K.From);
    Pump();
    ASSERT_FALSE(GetUpdateRect(FC->Handle(), nullptr, FALSE));
    const bool FromValue = K.From.Kind == S::Value;
    const TPoint OldHotSpot = FromValue ? HotValueBackground(K.From) : TPoint{};
    if (FromValue) { EXPECT_EQ(ScreenRgb(OldHotSpot), Rgb(clWindow)); }
    const int Widest = FC->ViewInfo()->MaxRowWidth;

    MoveOnly(K.To);
    HRGN Update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(FC->Handle(), Update, FALSE);
    for (int A : K.Repainted) {
      const TRect R = Area(A);
      HRGN Rest = CreateRectRgnIndirect(&R);
      EXPECT_EQ(CombineRgn(Rest, Rest, Update, RGN_DIFF), NULLREGION) << "area " << A << " not repainted";
      DeleteObject(Rest);
    }
    for (int A : K.Untouched) {
      const TRect R = Area(A);
      EXPECT_FALSE(RectInRegion(Update, &R)) << "area " << A << " repainted";
    }
    DeleteObject(Update);
    EXPECT_EQ(FC->ViewInfo()->MaxRowWidth, Widest);

    Pump();
    if (K.To.Kind == S::Value) { EXPECT_EQ(ScreenRgb(HotValueBackground(K.To)), Rgb(clWindow)); }
    if (FromValue && K.From.Row != K.To.Row) { EXPECT_EQ(ScreenRgb(OldHotSpot), Rgb(FC->Color())); }
    const std::vector<std::uint32_t> Moved = Screen();
    FC->LayoutChanged();
    Pump();
    EXPECT_TRUE(Moved == Screen()) << "the screen differs from a full layout's";
  }
}

TEST_F(FilterHotRepaintTest, MovesBetweenTextsRepaintNothing) {
  MoveOnly({Spot::Item, 1});
  Pump();
  const Target Texts[] = {{Spot::Operator, 3}, {Spot::Item, 2}, {Spot::Operator, 2}};
  for (const Target& T : Texts) {
    MoveOnly(T);
    EXPECT_EQ(FC->HotTrack().HitTest, T.Kind == Spot::Item ? fcpItem : fcpOperator);
    EXPECT_FALSE(GetUpdateRect(FC->Handle(), nullptr, FALSE));
  }
}

// A hot value is widened to the minimum value width; when that makes its
// row the widest (or no longer the widest), the horizontal scroll range
// follows as a full layout sets it.
TEST_F(FilterInputTest, AHotValueWideningTheWidestRowKeepsTheScrollRangeRight) {
  Link->Captions[0] = AnsiString(60, 'W');
  TuxFilterControlCriteria Source;
  Source.AddItem(nullptr, LinkOf(101), fckLike, "a", "a");
  Load(Source);
  Pump();
  FC->SetLeftOffset(1 << 20);  // the thumb dragged to the end
  Pump();
  ASSERT_TRUE(FC->IsHScrollBarVisible());
  const int Natural = FC->ViewInfo()->MaxRowWidth;
  const TRect V = Cond(1)->Values()->Values(0).ValueRect;
  const TRect Op = Cond(1)->OperatorRect;
  struct Step {
    TPoint At;
    bool Wider;
  } Steps[] = {{{V.left + 2, (V.top + V.bottom) / 2}, true}, {{Op.left + 2, (Op.top + Op.bottom) / 2}, false}};
  for (const Step& K : Steps) {
    const TPoint P = At(FC, K.At.x, K.At.y);
    hb->MouseMove(P.x, P.y);
    Pump();
    const int Widest = FC->ViewInfo()->MaxRowWidth;
    const int Range = FC->HScrollBar()->Max();
    if (K.Wider)
      EXPECT_GT(Widest, Natural);
    else
      EXPECT_EQ(Widest, Natural);
    EXPECT_EQ(Range, Widest);
    FC->LayoutChanged();
    EXPECT_EQ(FC->ViewInfo()->MaxRowWidth, Widest);
    EXPECT_EQ(FC->HScrollBar()->Max(), Range);
  }
}

// ---- applying ----

TEST_F(FilterInputTest, ApplyCopiesToTheLinkAndReadsItBack) {
  int Fired = 0;
  struct Handler {
    int* Count;
    TFakeLink* Link;
    bool Fail = false;
    void OnApply(TObject*) {
      ++*Count;
      // The link rewrites the filter its own way.
      Link->Criteria.AddItem(nullptr, LinkOf(103), fckToday, Null(), "");
      if (Fail) throw Exception("refused");
    }
  } H{&Fired, Link};
  FC->OnApplyFilter = TNotifyEvent(&H, &Handler::OnApply);
  FC->AddCondition(nullptr);
  Cond(1)->Values()->Values(0) = TuxValueInfo{kWang, kWang};
  FC->ApplyFilter();
  EXPECT_EQ(Fired, 1);
  ASSERT_EQ(Link->Criteria.Root()->GetCount(), 2);
  EXPECT_EQ(FC->RowCount(), 3);  // the rows show what the link made of the filter
  EXPECT_EQ(Cond(2)->Operator(), fboToday);

  H.Fail = true;
  EXPECT_THROW(FC->ApplyFilter(), Exception);
  EXPECT_EQ(FC->RowCount(), 4);  // read back even though the event raised
}

// ---- streams and files ----

class FilterFileTest : public FilterInputTest {
 protected:
  std::filesystem::path Dir;
  void SetUp() override {
    FilterInputTest::SetUp();
    Dir = std::filesystem::temp_directory_path() /
          ("pv_flt_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    FilterInputTest::TearDown();
  }
  AnsiString PathOf(const char* Name) { return (Dir / Name).string(); }
  static std::string ReadAll(const AnsiString& Name) {
    std::ifstream F(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  static void WriteAll(const AnsiString& Name, const std::string& Data) {
    std::ofstream F(Name, std::ios::binary | std::ios::trunc);
    F << Data;
  }
};

TEST_F(FilterFileTest, SavedFilterLoadsBackEqual) {
  LoadSample();
  const AnsiString Name = PathOf("sample.flt");
  FC->SaveToFile(Name);
  // The file is exactly the builder criteria's stream.
  TMemoryStream Expected;
  FC->Criteria()->SaveToStream(&Expected);
  EXPECT_EQ(ReadAll(Name), std::string(static_cast<const char*>(Expected.Memory()), Expected.Size()));
  EXPECT_EQ(ReadAll(Name).substr(0, 4), std::string("\xFF\xFF\xFF\xFF", 4));

  TuxFilterControlCriteria Saved;
  Saved.Assign(FC->Criteria());
  FC->Clear();
  FC->LoadFromFile(Name);
  EXPECT_EQ(FC->RowCount(), 4);
  FC->BuildCriteria();
  EXPECT_TRUE(FC->Criteria()->EqualsCriteria(&Saved));
}

TEST_F(FilterFileTest, BrokenOrForeignFilesLeaveTheUsersFilter) {
  LoadSample();
  const AnsiString Good = PathOf("good.flt");
  FC->SaveToFile(Good);
  const std::string Bytes = ReadAll(Good);
  // A foreign file: the same filter over items another component has.
  TuxFilterControlCriteria Foreign;
  Foreign.AddItem(nullptr, LinkOf(555), fckEqual, 1, "1");
  TMemoryStream FS;
  Foreign.SaveToStream(&FS);
  struct Case {
    const char* Name;
    std::string Data;
    const char* Message;  // nullptr: any read error
  } Cases[] = {
      {"empty", "", nullptr},
      {"truncated", Bytes.substr(0, Bytes.size() - 3), nullptr},
      {"header only", Bytes.substr(0, 5), nullptr},
      {"bad group operator", std::string("\xFF\xFF\xFF\xFF\x09", 5) + Bytes.substr(5), nullptr},
      {"huge count", std::string("\xFF\xFF\xFF\xFF\x00\xFF\xFF\xFF\x7F", 9), nullptr},
      {"text", "not a filter at all", nullptr},
      {"foreign items", std::string(static_cast<const char*>(FS.Memory()), FS.Size()),
       "Can't build filter from source"},
  };
  // The user edits a row before loading: the edit must survive too.
  Cond(1)->Values()->Values(0) = TuxValueInfo{"%x%", "%x%"};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const AnsiString Name = PathOf("bad.flt");
    WriteAll(Name, K.Data);
    try {
      FC->LoadFromFile(Name);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
      if (K.Message) { EXPECT_EQ(E.Message, K.Message); }
      EXPECT_FALSE(E.Message.empty());
    }
    ASSERT_EQ(FC->RowCount(), 4);
    EXPECT_EQ(Cond(1)->Values()->Values(0).ValueText, "%x%");
    EXPECT_EQ(Cond(3)->Operator(), fboBetween);
  }
  EXPECT_THROW(FC->LoadFromFile(PathOf("missing.flt")), Exception);
  EXPECT_EQ(FC->RowCount(), 4);
}

// Filter files that read well but hold conditions the builder could not
// build back (a value its item's type does not take, a range or list of one
// value, a range with a blank bound) are refused with a message and change
// nothing; each file that loads can be shown, saved and applied.
TEST_F(FilterFileTest, FilesWhoseConditionsCannotBeUsedAreRefused) {
  struct Case {
    const char* Name;
    int Link;
    Byte Kind;
    Variant Value;
    bool Accepted;
  } Cases[] = {
      {"a text for the number", 102, fckEqual, Variant("abc"), false},
      {"between with one value", 102, fckBetween, Variant(5), false},
      {"not between with a one-element range", 102, fckNotBetween, uxMakeVarArray1(Variant(5)), false},
      {"in with one value", 102, fckInList, Variant(5), false},
      {"between with a blank bound", 102, fckBetween, uxMakeVarArray2(Variant(1), Null()), false},
      {"not between with a blank first bound", 102, fckNotBetween, uxMakeVarArray2(Null(), Variant(9)), false},
      {"like with a list", 101, fckLike, uxMakeVarArray2(Variant("a"), Variant("b")), false},
      {"equal to a list for the number", 102, fckEqual, uxMakeVarArray2(Variant(1), Variant(2)), false},
      {"not equal to a list for the text", 101, fckNotEqual, uxMakeVarArray1(Variant("x")), false},
      {"is not blank carrying a list", 102, uxFilterNotNullOperatorKind, uxMakeVarArray1(Variant(1)), false},
      {"a relative date on the number", 102, fckThisMonth, Null(), true},
      {"between two numbers", 102, fckBetween, uxMakeVarArray2(Variant(1), Variant(9)), true},
      {"in with one value in its list", 102, fckInList, uxMakeVarArray1(Variant(5)), true},
      {"in with a blank in its list", 102, fckInList, uxMakeVarArray2(Variant(5), Null()), true},
      {"a pattern", 101, fckLike, Variant(kWang), true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    LoadSample();
    Cond(1)->Values()->Values(0) = TuxValueInfo{"%x%", "%x%"};  // the user's edit, not yet built
    TuxFilterControlCriteria Source;
    Source.AddItem(nullptr, LinkOf(K.Link), K.Kind, K.Value, "shown");
    TMemoryStream M;
    Source.SaveToStream(&M);
    const AnsiString Name = PathOf("file.flt");
    WriteAll(Name, std::string(static_cast<const char*>(M.Memory()), M.Size()));
    if (!K.Accepted) {
      try {
        FC->LoadFromFile(Name);
        ADD_FAILURE() << "loaded";
      } catch (const Exception& E) {
        EXPECT_NE(E.Message.find("The filter cannot be used"), AnsiString::npos) << E.Message;
      }
      ASSERT_EQ(FC->RowCount(), 4);
      EXPECT_EQ(Cond(1)->Values()->Values(0).ValueText, "%x%");
      EXPECT_EQ(Cond(3)->Operator(), fboBetween);
      continue;
    }
    ASSERT_NO_THROW(FC->LoadFromFile(Name));
    EXPECT_EQ(FC->RowCount(), 2);
    EXPECT_NO_THROW(FC->GetFilterCaption());
    EXPECT_NO_THROW(FC->GetFilterText());
    EXPECT_NO_THROW(FC->SaveToFile(PathOf("again.flt")));
    EXPECT_NO_THROW(FC->ApplyFilter());
    EXPECT_NO_THROW(FC->LoadFromFile(PathOf("again.flt")));
  }
}

TEST_F(FilterFileTest, AFailedSaveLeavesTheOldFileWhole) {
  LoadSample();
  const AnsiString Name = PathOf("keep.flt");
  FC->SaveToFile(Name);
  const std::string Before = ReadAll(Name);
  // An incomplete row stops the save before the file is touched.
  FC->AddCondition(nullptr);
  Cond(4)->ItemText.clear();
  EXPECT_THROW(FC->SaveToFile(Name), EuxFilterControlError);
  EXPECT_EQ(ReadAll(Name), Before);
  FC->RemoveRow();
  // A disk that fills up while the new filter is written (a file size limit
  // far below the filter's size; it holds for root too).
  Cond(1)->Values()->Values(0) = TuxValueInfo{"%yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy%", "%y%"};
  rlimit Saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
  auto* OldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  Small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  bool Raised = false;
  try {
    FC->SaveToFile(Name);
  } catch (const Exception&) {
    Raised = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &Saved);
  ::signal(SIGXFSZ, OldHandler);
  EXPECT_TRUE(Raised);
  EXPECT_EQ(ReadAll(Name), Before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);  // no temporary left behind
  FC->SaveToFile(Name);  // and with room again the new filter is saved
  EXPECT_NE(ReadAll(Name), Before);
}

TEST_F(FilterFileTest, LoadingWithoutItemsFails) {
  Link->Count = 0;
  const AnsiString Name = PathOf("any.flt");
  WriteAll(Name, std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00", 9));
  try {
    FC->LoadFromFile(Name);
    ADD_FAILURE() << "loaded";
  } catch (const EuxFilterControlError& E) {
    EXPECT_EQ(E.Message, "Can't build filter from source");
  }
}

// Damaged filter streams (truncated, bytes changed, bytes inserted): each load
// either succeeds with rows that build criteria again, or raises and leaves
// the rows as they were.
TEST_F(FilterFileTest, DamagedStreamsLoadWholeOrNotAtAll) {
  LoadSample();
  Variant V = uxMakeVarArray1(kName);
  uxVarArrayAppend(V, kOrder);
  FC->Criteria()->AddItem(nullptr, LinkOf(103), fckNotInList, V, AnsiString(kName) + ";" + kOrder);
  FC->UpdateRowsFromCriteria();
  TMemoryStream M;
  FC->SaveToStream(&M);
  const std::string Valid(static_cast<const char*>(M.Memory()), M.Size());
  std::mt19937 Rng(20261212);
  int Loaded = 0, Refused = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    std::string S = Valid;
    switch (Rng() % 3) {
      case 0: S.resize(Rng() % (S.size() + 1)); break;
      case 1:
        for (int N = 1 + int(Rng() % 3); N > 0; --N) S[Rng() % S.size()] = char(Rng() & 0xFF);
        break;
      default: S.insert(Rng() % (S.size() + 1), std::string(1 + Rng() % 4, char(Rng() & 0xFF))); break;
    }
    LoadSample();
    TStringStream In(S);
    try {
      FC->LoadFromStream(&In);
    } catch (const Exception&) {
      ++Refused;
      if (FC->RowCount() != 4 || Cond(3)->Operator() != fboBetween) {
        ADD_FAILURE() << "round " << Round << ": the rows changed";
        break;
      }
      continue;
    }
    ++Loaded;
    try {
      FC->GetFilterText();  // the rows build criteria again, or name the row that cannot
    } catch (const EuxFilterControlError&) {
    }
  }
  EXPECT_GT(Loaded, 0);
  EXPECT_GT(Refused, 0);
}

// ---- properties ----

TEST_F(FilterInputTest, PartFontsAndNullStringAreStoredOnlyWhenChanged) {
  const TPropInfo* Info = GetPropInfo(FC, "FontItem");
  ASSERT_NE(Info, nullptr);
  EXPECT_FALSE(IsStoredProp(FC, Info));
  FC->FontItem()->SetColor(clMaroon);
  EXPECT_TRUE(IsStoredProp(FC, Info));
  FC->FontItem()->SetColor(clGreen);
  FC->Font()->SetHeight(-20);  // the part fonts follow the control's font
  EXPECT_EQ(FC->FontItem()->Height(), -20);
  EXPECT_EQ(FC->FontItem()->Color(), clGreen);
  EXPECT_FALSE(IsStoredProp(FC, Info));
  const TPropInfo* Null = GetPropInfo(FC, "NullString");
  EXPECT_FALSE(IsStoredProp(FC, Null));
  FC->SetNullString("(none)");
  EXPECT_TRUE(IsStoredProp(FC, Null));
}

// A builder in a window description: the published properties are read, and
// written back only where they differ from their defaults.
TEST_F(FilterInputTest, PropertiesTravelThroughADescription) {
  const AnsiString Text =
      "object FilterForm: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 400\n"
      "  Height = 300\n"
      "  object Builder: TuxFilterControl\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 300\n"
      "    Height = 200\n"
      "    FontItem.Color = clMaroon\n"
      "    NullString = '(none)'\n"
      "    ShowLevelLines = False\n"
      "    SortItems = True\n"
      "    WantTabs = True\n"
      "  end\n"
      "end\n";
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(F, nullptr);
  auto* B = dynamic_cast<TuxFilterControl*>(F->FindComponent("Builder"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->FontItem()->Color(), clMaroon);
  EXPECT_EQ(B->FontItem()->Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(B->FontValue()->Color(), clBlue);
  EXPECT_EQ(B->NullString(), "(none)");
  EXPECT_FALSE(B->ShowLevelLines());
  EXPECT_TRUE(B->SortItems());
  EXPECT_TRUE(B->WantTabs());
  EXPECT_TRUE(B->HotTrackOnUnfocused());
  EXPECT_EQ(B->Color(), clBtnFace);
  const AnsiString Written = WriteComponentToText(F);
  for (const char* Stored : {"FontItem.Color = clMaroon", "NullString = '(none)'", "ShowLevelLines = False",
                             "SortItems = True", "WantTabs = True"})
    EXPECT_NE(Written.find(Stored), AnsiString::npos) << Stored << "\n" << Written;
  for (const char* Default : {"FontValue", "FontCondition", "FontBoolOperator", "HotTrackOnUnfocused", "Color = "})
    EXPECT_EQ(Written.find(AnsiString("    ") + Default), AnsiString::npos) << Default << "\n" << Written;
  delete F;
}

}  // namespace uxfiltercontrol_test
