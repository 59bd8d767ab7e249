// The MRU edit on a headless form: committed texts moving to the top of the
// list or inserted there, the maximum item count, the ellipsis button and its
// event, hiding the ellipsis, Enter over a highlighted list item, Chinese
// texts, and the published properties read from a window description.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxmruedit.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// The editor holds its texts in the ANSI code page, not in the UTF-8 of these literals, so typed
// input and expected values must meet in the same bytes. A hanzi takes two bytes after the
// conversion.
AnsiString MruGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Receives the editor's two events and keeps them in order of arrival. It derives from TObject
// because an event binds an object together with one of its methods. Clicks holds plain pointers
// that are only compared, never freed.
struct TMRULog : TObject {
  std::vector<AnsiString> NewTexts;
  std::vector<TObject*> Clicks;
  void NewText(TObject*, const TCaption& Text) { NewTexts.push_back(Text); }
  void Click(TObject* Sender) { Clicks.push_back(Sender); }
};

class MRUEditTest : public EditorsTest {
 protected:
  // googletest builds a new fixture for each test, so both lists start empty. Every editor that
  // NewMRU makes within a test reports to this one log.
  TMRULog Log;
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
  }
  // The items go straight into the lookup list, in the order given, before the new-text event is
  // connected. The log therefore holds nothing from the filling, and a test counts only what its
  // own steps cause.
  TuxMRUEdit* NewMRU(std::initializer_list<const char*> Items = {"A", "B", "C"}) {
    auto* E = NewObject<TuxMRUEdit>(Form);
    E->SetBounds(20, 20, 180, 21);
    E->SetParent(Form);
    TFont F;
    F.SetName(MruGbk("宋体"));
    F.SetHeight(-12);
    E->GetStyle()->SetFont(&F);
    for (const char* S : Items) E->Properties()->LookupItems()->Add(MruGbk(S));
    E->Properties()->OnNewLookupDisplayText = TuxNewLookupDisplayTextEvent(&Log, &TMRULog::NewText);
    E->Properties()->OnButtonClick = TNotifyEvent(&Log, &TMRULog::Click);
    Pump();
    return E;
  }
  // Joins the lookup list with commas so that order and content are checked in one comparison; an
  // empty list gives an empty string. The separator is not escaped, so test items must not contain
  // a comma.
  static AnsiString ListOf(TuxCustomMRUEdit* E) {
    AnsiString S;
    TStringList* L = E->Properties()->LookupItems();
    for (int I = 0; I < L->Count(); ++I) S += (I ? "," : "") + L->Strings(I);
    return S;
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  // ViewIndex is a position in the view info's ButtonsInfo, not in the properties' Buttons; at()
  // throws if it is out of range. The bounds are in client coordinates while the simulated click
  // is given a screen point, hence the conversion.
  TPoint ButtonCentre(TuxCustomEdit* E, int ViewIndex) {
    const TRect& B = E->GetViewInfo()->ButtonsInfo.at(ViewIndex)->Bounds;
    return E->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  }
};

TEST_F(MRUEditTest, CommittedTextsMoveToTheTop) {
  struct Case {
    const char* Text;
    const char* List;
    int NewTexts;
  };
  // One editor through the steps: each row starts from the list the row
  // before left.
  const Case Cases[] = {
      {"B", "B,A,C", 0},        // moved from the middle
      {"D", "D,B,A,C", 1},      // new: inserted at the top, announced once
      {"D", "D,B,A,C", 1},      // already first: nothing changes
      {"c", "C,D,B,A", 1},      // found ignoring case: the stored text moves
      {"", "C,D,B,A", 1},       // an empty text adds nothing
  };
  TuxMRUEdit* E = NewMRU();
  for (const Case& C : Cases) {
    // NewTexts is a running total over the rows, so it stays 1 after "D" has been announced. For
    // "c" the list D,B,A,C already holds "C": that entry moves to the front, its spelling is kept,
    // and no event fires.
    E->AddItem(C.Text);
    EXPECT_EQ(ListOf(E), C.List) << "after " << C.Text;
    EXPECT_EQ(int(Log.NewTexts.size()), C.NewTexts) << "after " << C.Text;
  }
  EXPECT_EQ(Log.NewTexts[0], "D");
}

TEST_F(MRUEditTest, TypedChineseTextCommittedWithEnterGoesToTheTop) {
  TuxMRUEdit* E = NewMRU({"北京", "上海"});
  E->SetFocus();
  Pump();
  hb->CommitText("广州");
  Pump();
  Press(VK_ESCAPE);  // closes the list the typing may have opened
  EXPECT_EQ(E->Text(), MruGbk("广州"));
  // Typing alone announces nothing; the event belongs to the commit that Enter makes below.
  EXPECT_TRUE(Log.NewTexts.empty());
  Press(VK_RETURN);
  EXPECT_EQ(ListOf(E), MruGbk("广州") + "," + MruGbk("北京") + "," + MruGbk("上海"));
  EXPECT_EQ(E->Text(), MruGbk("广州"));
  EXPECT_EQ(VarToStr(E->EditValue()), MruGbk("广州"));
  ASSERT_EQ(Log.NewTexts.size(), 1u);
  EXPECT_EQ(Log.NewTexts[0], MruGbk("广州"));
  // Alt+Enter commits nothing.
  E->SetText(MruGbk("深圳"));
  Pump();
  Press(VK_RETURN, HeadlessBackend::Alt);
  EXPECT_EQ(E->Properties()->LookupItems()->IndexOf(MruGbk("深圳")), -1);
}

TEST_F(MRUEditTest, MaxItemCountCutsTheList) {
  TuxMRUEdit* E = NewMRU({"A", "B", "C"});
  TuxMRUEditProperties* P = E->Properties();
  P->SetMaxItemCount(3);
  // The new text goes in first and the tail is cut afterwards: D,A,B,C is one over the limit of 3,
  // so C, the last, drops out.
  E->AddItem("D");
  EXPECT_EQ(ListOf(E), "D,A,B");
  P->SetMaxItemCount(0);  // no limit
  for (const char* S : {"E", "F", "G"}) E->AddItem(S);
  EXPECT_EQ(ListOf(E), "G,F,E,D,A,B");
  P->SetMaxItemCount(5);
  EXPECT_EQ(ListOf(E), "G,F,E,D,A");
  P->SetMaxItemCount(2);  // lowering trims at once
  EXPECT_EQ(ListOf(E), "G,F");
  // A negative count is stored as 0, which means no limit, so the two remaining items stay instead
  // of being cut.
  P->SetMaxItemCount(-4);
  EXPECT_EQ(P->MaxItemCount(), 0);
  EXPECT_EQ(ListOf(E), "G,F");
}

TEST_F(MRUEditTest, TheEllipsisButtonFiresItsEventAndTheDropDownButtonDoesNot) {
  TuxMRUEdit* E = NewMRU();
  TuxEditButtons* B = E->Properties()->Buttons();
  ASSERT_EQ(B->Count(), 2);
  EXPECT_EQ(B->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(B->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(B->GetItem(1)->Default());
  EXPECT_EQ(E->Properties()->GlyphButtonIndex(), 1);
  ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 2u);
  // The view info's buttons in their own order: find the ellipsis.
  int Ellipsis = -1, Down = -1;
  // ButtonIndex refers back to the properties' Buttons, where 1 is the ellipsis. Exactly two
  // entries were asserted above, so the one that is not 1 must be the drop-down button.
  for (size_t I = 0; I < E->GetViewInfo()->ButtonsInfo.size(); ++I)
    (E->GetViewInfo()->ButtonsInfo[I]->ButtonIndex == 1 ? Ellipsis : Down) = int(I);
  TPoint P = ButtonCentre(E, Ellipsis);
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_EQ(Log.Clicks.size(), 1u);
  // The sender is the editor itself, not its properties or the button.
  EXPECT_EQ(Log.Clicks[0], E);
  EXPECT_FALSE(E->DroppedDown());
  P = ButtonCentre(E, Down);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(Log.Clicks.size(), 1u);
  Press(VK_ESCAPE);
  // Ctrl+Enter clicks the default (ellipsis) button.
  E->SetFocus();
  Pump();
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  EXPECT_EQ(Log.Clicks.size(), 2u);
}

TEST_F(MRUEditTest, HidingTheEllipsisLeavesTheDropDownButton) {
  TuxMRUEdit* E = NewMRU();
  TuxMRUEditProperties* P = E->Properties();
  // Hiding only clears the button's Visible flag: it keeps its place 1 in Buttons, while the view
  // info lists just the visible one. The glyph index moves from 1 to 0 with it.
  P->SetShowEllipsis(false);
  Pump();
  EXPECT_FALSE(P->Buttons()->GetItem(1)->Visible());
  EXPECT_EQ(P->GlyphButtonIndex(), 0);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->ButtonIndex, 0);
  // A glyph goes to the remaining button.
  TBitmap G;
  G.SetWidth(8);
  G.SetHeight(8);
  P->SetButtonGlyph(&G);
  Pump();
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkGlyph);
  // Shown again with the glyph: the ellipsis button carries it, the drop-down
  // button shows its arrow.
  P->SetShowEllipsis(true);
  Pump();
  EXPECT_TRUE(P->Buttons()->GetItem(1)->Visible());
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkGlyph);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  P->SetButtonGlyph(nullptr);
  Pump();
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkEllipsis);
}

TEST_F(MRUEditTest, EnterOnAHighlightedListItemTakesThatItemToTheTop) {
  TuxMRUEdit* E = NewMRU({"A", "B", "C"});
  E->SetFocus();
  Pump();
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  // The editor's text is empty, so no item is highlighted when the list opens. The three presses
  // go to A, B and C, and Enter then takes C.
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Text(), "C");
  EXPECT_EQ(ListOf(E), "C,A,B");
  EXPECT_TRUE(Log.NewTexts.empty());
}

TEST_F(MRUEditTest, AssignAndRepositoryListsStayInStep) {
  TuxMRUEdit* E = NewMRU();
  TuxMRUEditProperties* P = E->Properties();
  P->SetMaxItemCount(4);
  P->SetShowEllipsis(false);
  auto* Copy = NewObject<TuxMRUEditProperties>(nullptr);
  Copy->Assign(P);
  EXPECT_EQ(Copy->MaxItemCount(), 4);
  EXPECT_FALSE(Copy->ShowEllipsis());
  EXPECT_FALSE(Copy->Buttons()->GetItem(1)->Visible());
  EXPECT_TRUE(bool(Copy->OnButtonClick));
  EXPECT_EQ(Copy->LookupItems()->Count(), 3);
  // Z is added after the Assign, so the copy needs SyncListItemsTo to get it. Four items just fit
  // the limit of 4 set above.
  P->LookupItems()->Add("Z");
  P->SyncListItemsTo(Copy);
  EXPECT_EQ(Copy->LookupItems()->Count(), 4);
  // Created without an owner, so the test has to delete it.
  delete Copy;
}

// The item strings stand in an ordinary literal between two raw ones, because a raw literal would
// keep the \x escapes as text. The bytes are GBK, two for each hanzi.
const char* const kMRUFormText = R"(object MRUForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object MRU1: TuxMRUEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.MaxItemCount = 5
    Properties.ShowEllipsis = False
)" "    Properties.LookupItems.Strings = (\n      '\xB5\xDA\xD2\xBB\xD5\xC2'\n      '\xB5\xDA\xB6\xFE\xD5\xC2')\n"
                                 R"(    TabOrder = 0
  end
end
)";

TEST_F(MRUEditTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kMRUFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxMRUEdit*>(F->FindComponent("MRU1"));
  ASSERT_NE(E, nullptr);
  TuxMRUEditProperties* P = E->Properties();
  EXPECT_EQ(P->MaxItemCount(), 5);
  EXPECT_FALSE(P->ShowEllipsis());
  ASSERT_EQ(P->LookupItems()->Count(), 2);
  EXPECT_EQ(P->LookupItems()->Strings(1), MruGbk("第二章"));
  // The description hides the ellipsis but does not remove it: code that uses index 1 still finds
  // a button there.
  ASSERT_EQ(P->Buttons()->Count(), 2);
  EXPECT_FALSE(P->Buttons()->GetItem(1)->Visible());
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.MaxItemCount = 5"), AnsiString::npos) << Out;
  EXPECT_EQ(Out.find("Properties.DropDownRows"), AnsiString::npos) << "defaults are not written";
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  // Writing the form that was read back must give the same text, so nothing is lost or added on
  // the round trip.
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(MRUEditTest, RegisteredWithItsTextAndTheTextFilterHelper) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxMRUEditProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "MRUEdit");
  auto* P = NewObject<TuxMRUEditProperties>(nullptr);
  EXPECT_EQ(P->GetContainerClass(), TuxMRUEdit::StaticClass());
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(C);
  ASSERT_NE(H, nullptr);
  // A filter value for this kind of editor is entered in a plain text edit, without the list or
  // the buttons.
  EXPECT_EQ(H->GetEditClass(), TuxTextEdit::StaticClass());
  delete P;
}

}  // namespace
