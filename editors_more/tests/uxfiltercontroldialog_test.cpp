// The filter builder dialog run modally on the headless backend: its first
// and remembered bounds, its caption, opening and saving filter files through
// the program's file dialogs (also broken ones), Apply, OK, Cancel and Escape,
// and the two show functions passing their arguments by meaning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/uxvariants.h"
#include "editors/uxbutton.h"
#include "framework/uxlookandfeel.h"
#include "editors_more/tests/filtercontroltest.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/gdi/tests/refimage.h"

namespace uxfiltercontrol_test {

class FilterDialogTest : public FilterControlTest {
 protected:
  std::vector<AnsiString> Errors;
  std::filesystem::path Dir;
  void SetUp() override {
    FilterControlTest::SetUp();
    Application->OnException = TExceptionEvent(this, &FilterDialogTest::Record);
    Dir = std::filesystem::temp_directory_path() /
          ("pv_fltdlg_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    ClearDialogAnswers();
    std::filesystem::remove_all(Dir);
    FilterControlTest::TearDown();
  }
  void Record(TObject*, Exception* E) { Errors.push_back(E->Message); }
  AnsiString PathOf(const char* Name) { return (Dir / Name).string(); }
  // Clicks a button of the dialog.
  void ClickButton(TControl* B) {
    hb->AdvanceClock(2000);
    const TPoint P = At(B, B->Width() / 2, B->Height() / 2);
    hb->Click(P.x, P.y);
    Pump();
  }
  // Runs the dialog over Link; Step acts on it while it is shown.
  bool Run(std::function<void(TfmFilterControlDialog*)> Step, TColor Color = clDefault) {
    PushModalScript([Step](TCustomForm* F) { Step(static_cast<TfmFilterControlDialog*>(F)); });
    return uxShowFilterControlDialog(Link, nullptr, Color, {}, {}, Dir.string());
  }
  static TuxFilterControl* Builder(TfmFilterControlDialog* D) {
    return static_cast<TuxFilterControl*>(D->FilterControl());
  }
};

TEST_F(FilterDialogTest, OpensCentredThenWhereTheLastOneClosed) {
  TRect First{}, Moved{};
  AnsiString Caption;
  Run([&](TfmFilterControlDialog* D) {
    First = D->BoundsRect();
    Caption = D->Caption();
    D->SetBounds(30, 40, 640, 420);
    D->Close();
  });
  EXPECT_EQ(First.Width(), 560);
  EXPECT_EQ(First.Height(), 350);
  EXPECT_EQ(First.left, (Screen->Width() - 560) / 2);
  EXPECT_EQ(First.top, (Screen->Height() - 350) / 2);
  EXPECT_EQ(Caption, "Filter builder - [untitled.flt]");
  Run([&](TfmFilterControlDialog* D) {
    Moved = D->BoundsRect();
    D->Close();
  });
  EXPECT_EQ(Moved, (TRect{30, 40, 670, 460}));
}

TEST_F(FilterDialogTest, SaveAndOpenFilterFilesThroughTheFileDialogs) {
  Link->Criteria.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
  const AnsiString Saved = PathOf("mine.flt");
  const AnsiString Broken = PathOf("broken.flt");
  {
    std::ofstream F(Broken, std::ios::binary);
    F << std::string("\xFF\xFF\xFF\xFF\x00\x05\x00", 7);  // ends early
  }
  AnsiString AfterSave, AfterBroken, AfterOpen, SaveTitle;
  int RowsAfterBroken = 0, RowsAfterOpen = 0;
  const bool Ok = Run([&](TfmFilterControlDialog* D) {
    EXPECT_EQ(D->SaveDialog->FileName(), "untitled.flt");
    EXPECT_EQ(D->OpenDialog->Filter(), "Filters (*.flt)|*.flt");
    QueueDialogAnswer(TDialogAnswer().TypeText(Saved).Press(mrOk));
    ClickButton(D->btSave);
    AfterSave = D->Caption();
    SaveTitle = D->SaveDialog->Title();
    Builder(D)->Clear();
    QueueDialogAnswer(TDialogAnswer().TypeText(Broken).Press(mrOk));
    ClickButton(D->btOpen);
    AfterBroken = D->Caption();
    RowsAfterBroken = Builder(D)->RowCount();
    QueueDialogAnswer(TDialogAnswer().TypeText(Saved).Press(mrOk));
    ClickButton(D->btOpen);
    AfterOpen = D->Caption();
    RowsAfterOpen = Builder(D)->RowCount();
    D->Close();
  });
  EXPECT_FALSE(Ok);
  EXPECT_EQ(AfterSave, "Filter builder - [" + Saved + "]");
  EXPECT_EQ(SaveTitle, "Save the active filter to file");
  EXPECT_TRUE(std::filesystem::exists(Saved));
  ASSERT_EQ(Errors.size(), 1u);  // the broken file: an error, the dialog stays
  EXPECT_EQ(Errors[0], "Stream read error");
  EXPECT_EQ(AfterBroken, AfterSave);
  EXPECT_EQ(RowsAfterBroken, 1);  // the user's (cleared) filter stays
  EXPECT_EQ(AfterOpen, "Filter builder - [" + Saved + "]");
  EXPECT_EQ(RowsAfterOpen, 2);
}

// A filter file that reads well but holds a range with a blank bound: the
// builder could show it but never build it back, so Open refuses it with a
// message, and the dialog keeps its file and the user's filter, which Apply
// then applies.
TEST_F(FilterDialogTest, OpeningAFileWithABlankRangeBoundIsRefusedAndKeepsTheFilter) {
  Link->Criteria.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
  const AnsiString Blank = PathOf("blank.flt");
  {
    // A like condition on 名称, and 排序 between 1 and a blank.
    std::ofstream F(Blank, std::ios::binary);
    F << std::string("\xFF\xFF\xFF\xFF\x00\x02\x00\x00\x00"
                     "\x00\x06\x04\x00\x00\x00%\xCD\xF5%\x65\x00\x00\x00\x06\x04%\x00$%"
                     "\x00\x08\x03\x00\x00\x00\x32;9\x66\x00\x00\x00\x01\x02\x02\x02\x01\x00\x09",
                     49);
  }
  AnsiString Caption, AfterOpen;
  int RowsAfterOpen = 0;
  Run([&](TfmFilterControlDialog* D) {
    Caption = D->Caption();
    QueueDialogAnswer(TDialogAnswer().TypeText(Blank).Press(mrOk));
    ClickButton(D->btOpen);
    AfterOpen = D->Caption();
    RowsAfterOpen = Builder(D)->RowCount();
    Link->Criteria.Clear();
    ClickButton(D->btApply);
    D->Close();
  });
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "The filter cannot be used: the condition on \"" + AnsiString(kOrder) + "\" needs two values");
  EXPECT_EQ(AfterOpen, Caption);
  EXPECT_EQ(RowsAfterOpen, 2);  // the root and the user's condition
  ASSERT_EQ(Link->Criteria.Root()->GetCount(), 1);
  auto* Applied = static_cast<TuxFilterCriteriaItem*>(Link->Criteria.Root()->GetItem(0));
  EXPECT_EQ(Applied->ItemLink(), LinkOf(101));
  EXPECT_EQ(Applied->DisplayValue(), kWang);
}

TEST_F(FilterDialogTest, ApplyKeepsItOpenOkAppliesAndCancelDoesNotUndo) {
  int Rows = 0;
  bool StillShown = false;
  const bool Ok = Run([&](TfmFilterControlDialog* D) {
    Builder(D)->AddCondition(nullptr);
    Builder(D)->Rows(1);
    static_cast<TuxConditionViewInfo*>(Builder(D)->Rows(1))->Values()->Values(0) = TuxValueInfo{kWang, kWang};
    ClickButton(D->btApply);
    StillShown = D->Visible() && D->ModalResult() == mrNone;
    Rows = Link->Criteria.Root()->GetCount();
    ClickButton(D->btCancel);
  });
  EXPECT_FALSE(Ok);
  EXPECT_TRUE(StillShown);
  EXPECT_EQ(Rows, 1);
  EXPECT_EQ(Link->Criteria.Root()->GetCount(), 1);  // Cancel keeps what Apply applied

  const bool Ok2 = Run([&](TfmFilterControlDialog* D) {
    Builder(D)->AddCondition(nullptr);
    ClickButton(D->btOk);
  });
  EXPECT_TRUE(Ok2);
  EXPECT_EQ(Link->Criteria.Root()->GetCount(), 2);
}

// OK with a value the item's type refuses: the error is shown, the dialog
// stays open with the row, and nothing reaches the link.
TEST_F(FilterDialogTest, OkWithAnInvalidValueKeepsTheDialogOpen) {
  bool StillOpen = false;
  int Rows = 0;
  const bool Ok = Run([&](TfmFilterControlDialog* D) {
    TuxFilterControl* B = Builder(D);
    B->AddCondition(nullptr);
    auto* C = static_cast<TuxConditionViewInfo*>(B->Rows(1));
    C->SetItemIndex(1);  // 排序, an integer
    C->SetOperator(fboEqual);
    B->SetFocus();
    B->SetFocusedHit(C, fcpValue, 0);
    hb->Key('X');
    Pump();
    ClickButton(D->btOk);
    StillOpen = D->Visible() && D->ModalResult() == mrNone;
    Rows = B->RowCount();
    ClickButton(D->btCancel);
  });
  EXPECT_FALSE(Ok);
  EXPECT_TRUE(StillOpen);
  EXPECT_EQ(Rows, 2);
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors.back(), "Invalid value");
  EXPECT_EQ(Link->Criteria.Root()->GetCount(), 0);
}

TEST_F(FilterDialogTest, EscapeClosesAnOpenListOrEditorFirst) {
  bool ListClosedFirst = false, EditorClosedFirst = false;
  const bool Ok = Run([&](TfmFilterControlDialog* D) {
    TuxFilterControl* B = Builder(D);
    B->AddCondition(nullptr);
    B->SetFocus();
    Pump();
    B->SetFocusedHit(B->Rows(1), fcpOperator);
    hb->Key(VK_RETURN);
    Pump();
    EXPECT_TRUE(B->ComboBox()->DroppedDown());
    hb->Key(VK_ESCAPE);
    Pump();
    ListClosedFirst = D->Visible() && !B->ComboBox()->DroppedDown();
    B->SetFocusedHit(B->Rows(1), fcpValue, 0);
    hb->Key('A');
    Pump();
    EXPECT_NE(B->ValueEditor(), nullptr);
    hb->Key(VK_ESCAPE);
    Pump();
    EditorClosedFirst = D->Visible() && !B->ValueEditor();
    hb->Key(VK_ESCAPE);
    Pump();
  });
  EXPECT_FALSE(Ok);
  EXPECT_TRUE(ListClosedFirst);
  EXPECT_TRUE(EditorClosedFirst);
}

// The dialog with a filter of three conditions in each look and feel: the
// buttons below the builder, the mouse over the second value of the range;
// then (in the standard look) the operator list dropped below the range's
// operator.
TEST_F(FilterDialogTest, LooksAsLaidOut) {
  Link->Criteria.AddItem(nullptr, LinkOf(101), fckLike, kWang, kWang);
  auto* G = Link->Criteria.Root()->AddItemList(fgoNotAnd);
  Link->Criteria.AddItem(G, LinkOf(102), fckBetween, uxMakeVarArray2(20, 30), "20;30");
  Link->Criteria.AddItem(G, LinkOf(103), fckToday, Null(), "");
  auto Shot = [&](TCustomForm* F) {
    const TRect R = F->BoundsRect();
    TRawImage Img;
    Img.Width = R.Width();
    Img.Height = R.Height();
    Img.Pixels = hb->ComposeScreen(RECT{R.left, R.top, R.right, R.bottom});
    return Img;
  };
  const TuxLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  const char* const Names[] = {"flat", "standard", "ultraflat", "office11"};
  for (int K = 0; K < 4; ++K) {
    SCOPED_TRACE(Names[K]);
    TuxLookAndFeel Look(nullptr);
    Look.SetKind(Kinds[K]);
    PushModalScript([&](TCustomForm* F) {
      auto* D = static_cast<TfmFilterControlDialog*>(F);
      TuxFilterControl* B = Builder(D);
      EXPECT_EQ(B->LookAndFeel()->MasterLookAndFeel(), &Look);
      EXPECT_EQ(D->btOk->LookAndFeel()->MasterLookAndFeel(), &Look);
      Pump();
      auto* Range = static_cast<TuxConditionViewInfo*>(B->Rows(3));
      const TRect V = Range->Values()->Values(1).ValueRect;
      const TPoint P = At(B, V.left + 3, V.top + 3);
      hb->MouseMove(P.x, P.y);
      Pump();
      EXPECT_TRUE(MatchesReference(Shot(D), "editors_more/tests/ref", std::string("filterdialog_") + Names[K]));
      if (Kinds[K] == lfStandard) {
        hb->AdvanceClock(2000);
        const TPoint O = At(B, (Range->OperatorRect.left + Range->OperatorRect.right) / 2, Range->OperatorRect.top + 3);
        hb->Click(O.x, O.y);
        Pump();
        EXPECT_TRUE(B->ComboBox()->DroppedDown());
        EXPECT_TRUE(MatchesReference(Shot(D), "editors_more/tests/ref", "filterdialog_operators"));
        hb->Key(VK_ESCAPE);
      }
      hb->Key(VK_ESCAPE);
      Pump();
    });
    EXPECT_FALSE(uxShowFilterControlDialog(Link, &Look, clDefault, {}, {}, Dir.string()));
  }
}

// The two show functions list colour and events in different orders; each
// must reach the builder as what it is.
TEST_F(FilterDialogTest, ShowFunctionsPassArgumentsByMeaning) {
  struct Probe {
    TuxCustomFilterControl* Seen = nullptr;
    int Applied = 0;
    void OnShow(TObject* Sender) { Seen = static_cast<TfmFilterControlDialog*>(Sender)->FilterControl(); }
    void OnApply(TObject*) { ++Applied; }
  } P;
  TColor Color = clNone;
  bool Event = false, Linked = false;
  PushModalScript([&](TCustomForm* F) {
    auto* D = static_cast<TfmFilterControlDialog*>(F);
    Color = D->FilterControl()->Color();
    Event = bool(D->FilterControl()->OnApplyFilter);
    Linked = static_cast<TuxFilterControl*>(D->FilterControl())->LinkComponent() == Link;
    ClickButton(D->btOk);
  });
  EXPECT_TRUE(uxShowFilterControlDialog(Link, nullptr, clYellow, TNotifyEvent(&P, &Probe::OnApply),
                                        TNotifyEvent(&P, &Probe::OnShow), Dir.string(), nullptr));
  EXPECT_EQ(Color, clYellow);
  EXPECT_TRUE(Event);
  EXPECT_TRUE(Linked);
  EXPECT_NE(P.Seen, nullptr);
  EXPECT_EQ(P.Applied, 1);
}

}  // namespace uxfiltercontrol_test
