// The list box container on real windows: input gated by the data binding,
// whole-item heights, the selection following the bound value, list messages
// sent to the container, owner drawing through the container's event and its
// look in each look and feel.
#include "editors_more/uxlistbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editors/tests/uxeditorstest.h"
#include "editors_more/editors_more_init.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/system.h"

namespace {

// A binding with a fixed bound value, as a data source would give it.
class TFixedBinding : public TuxDataBinding {
  PV_CLASS(TFixedBinding, TuxDataBinding)
 public:
  using TuxDataBinding::TuxDataBinding;
  void GetBoundValue(Variant& V) override { V = Variant(Value); }
  void SetStoredValue(const Variant& V) override { Stored = VarToStr(V); }
  void UpdateDisplayValue() override { ++Resets; }
  bool ExecuteAction(TObject* Action) override { return ++Executed > 0; }
  AnsiString Value = "two", Stored = "<none>";
  int Resets = 0, Executed = 0;
};

class TBoundListBox : public TuxListBox {
  PV_CLASS(TBoundListBox, TuxListBox)
 public:
  using TuxListBox::TuxListBox;
  TuxDataBindingClass GetDataBindingClass() override {
    return [](TComponent* O, TComponent* D) -> TuxDataBinding* { return new TFixedBinding(O, D); };
  }
  TFixedBinding* Binding() const { return static_cast<TFixedBinding*>(DataBinding()); }
};

class ListBox : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  template <class T = TuxListBox>
  T* NewList(int X, int Y, int W = 121, int H = 97) {
    auto* L = NewObject<T>(Form);
    L->SetBounds(X, Y, W, H);
    L->SetParent(Form);
    for (const char* S : {"one", "two", "three", "\xD6\xD0\xCE\xC4"}) L->Items()->Add(S);  // the last is 中文
    Pump();
    return L;
  }
  void ClickItem(TuxListBox* L, int Index) {
    const TRect R = L->ItemRect(Index);
    const TPoint S = L->ClientToScreen({R.left + 5, R.top + 3});
    hb->Click(S.x, S.y);
    Pump();
  }
};

TEST_F(ListBox, ReadOnlyKeepsTheSelectionButTakesTheFocus) {
  TuxListBox* Other = NewList(200, 10);
  TuxListBox* L = NewList(10, 10);
  L->SetItemIndex(1);
  L->SetReadOnly(true);
  Other->SetFocus();
  Pump();
  ClickItem(L, 2);
  EXPECT_TRUE(L->Focused());
  EXPECT_EQ(L->ItemIndex(), 1);
  for (unsigned Key : {VK_DOWN, VK_UP, VK_END, VK_HOME, VK_NEXT, VK_PRIOR}) {
    hb->Key(Key);
    Pump();
    EXPECT_EQ(L->ItemIndex(), 1) << "key " << Key;
  }
  hb->Key('t');  // incremental search is a change too
  Pump();
  EXPECT_EQ(L->ItemIndex(), 1);
  L->SetReadOnly(false);
  hb->AdvanceClock(1000);  // not a double click
  ClickItem(L, 2);
  EXPECT_EQ(L->ItemIndex(), 2);
  hb->Key(VK_UP);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 1);
}

// Backspace takes the last character off the search text typed into the
// list; when nothing is left, also when nothing had been typed or the text
// was forgotten after the delay, the first item is selected and clicked.
TEST_F(ListBox, BackspaceWithNothingLeftToSearchSelectsTheFirstItem) {
  TuxListBox* L = NewList(10, 10);
  struct Clicks {
    int N = 0;
    void Click(TObject*) { ++N; }
  } C;
  L->OnClick = TNotifyEvent(&C, &Clicks::Click);
  L->SetItemIndex(0);
  L->SetFocus();
  Pump();
  struct Step {
    const char* What;
    unsigned Key;
    int Times;
    std::uint32_t Wait;  // milliseconds before the keys
    int Index;           // after them
  } Steps[] = {
      {"down to the third item", VK_DOWN, 2, 0, 2},
      {"backspace, nothing typed", VK_BACK, 1, 0, 0},
      {"t", 'T', 1, 100, 1},
      {"h", 'H', 1, 100, 2},
      {"backspace: t", VK_BACK, 1, 100, 1},
      {"backspace: nothing left", VK_BACK, 1, 100, 0},
      {"t once more, down", 'T', 1, 1000, 1},
      {"down", VK_DOWN, 1, 100, 2},
      {"backspace once the typed text is forgotten", VK_BACK, 1, 1000, 0},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.What);
    hb->AdvanceClock(S.Wait);
    const int Before = C.N;
    for (int I = 0; I < S.Times; ++I) hb->Key(S.Key);
    Pump();
    EXPECT_EQ(L->ItemIndex(), S.Index);
    if (S.Key != VK_DOWN) {
      EXPECT_EQ(C.N, Before + 1) << "clicked once";
    }
  }
}

TEST_F(ListBox, AnActionWithoutHandlersReachesTheBindingThroughTheFocusedList) {
  auto* L = NewList<TBoundListBox>(10, 10);
  auto* List = new TActionList(Form);
  auto* A = new TAction(Form);
  A->SetActionList(List);
  A->SetDisableIfNoHandler(false);  // the binding executes it but does not update it
  L->SetFocus();
  Pump();
  ASSERT_EQ(Form->ActiveControl(), L->GetInnerListBox());
  EXPECT_TRUE(A->Execute());
  EXPECT_EQ(L->Binding()->Executed, 1);
  EXPECT_TRUE(L->ExecuteAction(A));
  EXPECT_EQ(L->Binding()->Executed, 2);
}

TEST_F(ListBox, IntegralHeightShowsWholeItems) {
  TuxListBox* L = NewList(10, 10);
  L->Style()->SetBorderStyle(cbs3D);  // 2 pixels on each side
  const int H = uxGetScreenCanvas()->FontHeight(L->Font());
  ASSERT_GT(H, 0);
  L->SetIntegralHeight(true);
  struct Case {
    int Requested, Expected;
  } Cases[] = {
      {4 + 7 * H + 1, 4 + 7 * H},  // a part item is dropped
      {4 + 8 * H, 4 + 8 * H},      // a whole number of items stays
      {4 + 8 * H - 1, 4 + 7 * H},
      {3, 4 + H},  // at least one item
  };
  for (const Case& C : Cases) {
    L->SetBounds(10, 10, 121, C.Requested);
    EXPECT_EQ(L->Height(), C.Expected) << "requested " << C.Requested;
  }
  // a horizontal bar is part of the height when the items are wider than the list
  L->SetScrollWidth(400);
  const int Bar = GetSystemMetrics(SM_CYHSCROLL);
  L->SetBounds(10, 10, 121, 4 + 3 * H + Bar + 1);
  EXPECT_EQ(L->Height(), 4 + 3 * H + Bar);
  // aligned to fill, the height is the layout's
  L->SetIntegralHeight(false);
  L->SetBounds(10, 10, 121, 4 + 3 * H + Bar + 1);
  EXPECT_EQ(L->Height(), 4 + 3 * H + Bar + 1);
}

TEST_F(ListBox, SelectionFollowsTheBoundValue) {
  auto* L = NewList<TBoundListBox>(10, 10);
  EXPECT_EQ(L->ItemIndex(), -1);  // items came after the binding spoke
  TStringList Items;
  for (const char* S : {"zero", "one", "two"}) Items.Add(S);
  L->SetItems(&Items);
  EXPECT_EQ(L->ItemIndex(), 2);
  L->Binding()->Value = "absent";
  L->DataChange();
  EXPECT_EQ(L->ItemIndex(), -1);
  // the binding asks for the value: the selected text, or empty
  L->UpdateData();
  EXPECT_EQ(L->Binding()->Stored, "");
  L->SetItemIndex(1);
  L->UpdateData();
  EXPECT_EQ(L->Binding()->Stored, "one");
  // Escape asks the binding to go back
  L->SetFocus();
  Pump();
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(L->Binding()->Resets, 1);
}

TEST_F(ListBox, ListMessagesToTheContainerReachTheList) {
  TuxListBox* L = NewList(10, 10);
  EXPECT_EQ(SendMessageA(L->Handle(), LB_GETCOUNT, 0, 0), 4);
  SendMessageA(L->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("five"));
  EXPECT_EQ(L->Items()->GetCount(), 5);
  EXPECT_EQ(SendMessageA(L->Handle(), LB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(L->ItemIndex(), 3);
  // item positions are given in the container's coordinates
  const TRect R = L->ItemRect(1);
  EXPECT_EQ(L->ItemAtPos({R.left + 2, R.top + 2}, true), 1);
  EXPECT_EQ(R.left, L->GetInnerListBox()->Left());
}

TEST_F(ListBox, OwnerDrawingGoesThroughTheContainersEvent) {
  TuxListBox* L = NewList(10, 10);
  struct Painter {
    std::vector<int> Drawn;
    TuxListBox* Seen = nullptr;
    void Draw(TuxListBox* C, TuxCanvas* Canvas, int Index, TRect R, TOwnerDrawState) {
      Seen = C;
      Drawn.push_back(Index);
      Canvas->FillRect(R, Index == 0 ? clRed : clLime);
    }
    void Measure(TuxListBox*, int Index, int& H) { H = 14 + Index * 2; }
  } P;
  L->OnDrawItem = TuxListBoxDrawItemEvent(&P, &Painter::Draw);
  L->SetOnMeasureItem(TuxListBoxMeasureItemEvent(&P, &Painter::Measure));
  L->SetListStyle(lbOwnerDrawVariable);
  Pump();
  UpdateWindow(Form->Handle());
  EXPECT_EQ(P.Seen, L);
  ASSERT_FALSE(P.Drawn.empty());
  EXPECT_EQ(L->ItemRect(1).Height(), 16);
  const TRect R0 = L->ItemRect(0);
  EXPECT_EQ(PixelAt(L, R0.left + 5, R0.top + 5), RGBOf(clRed));
  // without the event the list paints the item's text itself
  L->OnDrawItem = TuxListBoxDrawItemEvent();
  L->SetOnMeasureItem(TuxListBoxMeasureItemEvent());
  L->GetInnerListBox()->Invalidate();
  UpdateWindow(L->GetInnerListBox()->Handle());
  EXPECT_EQ(PixelAt(L, R0.left + 5, R0.top + 1), RGBOf(L->GetInnerListBox()->Color()));
}

TEST_F(ListBox, VirtualListSearchesThroughItsFindEvent) {
  TuxListBox* L = NewList(10, 10);
  L->Clear();
  struct Source {
    std::vector<AnsiString> Asked;
    void Data(TWinControl*, int Index, AnsiString& Text) { Text = "item " + IntToStr(Index); }
    int Find(TWinControl*, const AnsiString& Text) {
      Asked.push_back(Text);
      return Text == "\xD6\xD0" ? 1500 : -1;  // 中
    }
  } Src;
  L->SetOnData(TLBGetDataEvent(&Src, &Source::Data));
  L->SetOnDataFind(TLBFindDataEvent(&Src, &Source::Find));
  L->SetListStyle(lbVirtual);
  L->SetCount(2000);
  Pump();
  EXPECT_EQ(SendMessageA(L->Handle(), LB_GETCOUNT, 0, 0), 2000);
  L->SetFocus();
  Pump();
  // the double-byte character arrives as lead and trail byte and is searched whole
  PostMessageA(L->GetInnerListBox()->Handle(), WM_CHAR, 0xD0, 0);
  SendMessageA(L->GetInnerListBox()->Handle(), WM_CHAR, 0xD6, 0);
  ASSERT_EQ(Src.Asked.size(), 1u);
  EXPECT_EQ(Src.Asked[0], "\xD6\xD0");
  EXPECT_EQ(L->ItemIndex(), 1500);
  EXPECT_TRUE(L->GetInnerListBox()->VScrollBar()->Visible());
  EXPECT_EQ(L->GetInnerListBox()->VScrollBar()->Max(), 1999);
}

// Writes the composed picture of the form's client area when
// PV_WRITE_REFERENCE_IMAGES names a folder (looked at, not compared).
TEST_F(ListBox, LooksInEachLookAndFeel) {
  struct Kind {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  int X = 10;
  std::vector<TuxListBox*> Lists;
  for (const Kind& K : Kinds) {
    TuxListBox* L = NewList(X, 10, 130, 120);
    L->Style()->GetLookAndFeel()->SetKind(K.Kind);
    for (int I = 0; I < 12; ++I) L->Items()->Add("\xD5\xC2\xBD\xDA " + IntToStr(I + 1));  // 章节
    L->SetItemIndex(2);
    Lists.push_back(L);
    X += 145;
  }
  Lists[1]->SetFocus();
  Pump();
  for (TuxListBox* L : Lists) {
    EXPECT_TRUE(L->GetInnerListBox()->VScrollBar()->Visible());
    EXPECT_EQ(L->GetInnerListBox()->VScrollBar()->LookAndFeel()->Kind(), L->Style()->GetLookAndFeel()->Kind());
  }
  UpdateWindow(Form->Handle());
  if (const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES")) {
    TPoint TL = Form->ClientToScreen({0, 0});
    RECT R{TL.x, TL.y, TL.x + Form->ClientWidth(), TL.y + 140};
    hb->SaveScreenshot((std::filesystem::path(Dir) / "listbox_lookandfeels.png").string(), &R);
  }
}

}  // namespace

// A standard list takes its rows from its font, also when the font changes
// while its form is hidden (the list's window is then made anew only when the
// form shows again): the height it writes into the form's description is that
// of a list made with that font, which is what a form read back from the
// description writes too. The font may change more than once before the
// form shows again: the last font counts.
TEST_F(ListBox, AStandardListWritesTheRowHeightOfItsFontAlsoWhenTheFontChangedWhileItsFormWasHidden) {
  auto* Changed = NewList(10, 10);
  Changed->SetName("Changed");
  const std::vector<std::vector<int>> WhileHidden = {{12}, {9}, {14}, {8}, {12, 9}, {9, 14, 10}};
  for (const std::vector<int>& Sizes : WhileHidden) {
    const int Size = Sizes.back();
    SCOPED_TRACE(::testing::PrintToString(Sizes));
    Form->Hide();
    for (int S : Sizes) Changed->Style()->GetFont()->SetSize(S);
    const AnsiString Text = WriteComponentToText(Form);
    Form->Show();
    Pump();
    auto* Fresh = NewObject<TuxListBox>(Form);
    Fresh->Style()->GetFont()->SetSize(Size);
    Fresh->SetParent(Form);
    Pump();
    const int Expected = Fresh->ItemHeight();
    delete Fresh;
    EXPECT_NE(Text.find("ItemHeight = " + std::to_string(Expected) + "\n"), AnsiString::npos) << Text;
    EXPECT_EQ(Changed->ItemHeight(), Expected);
    EXPECT_EQ(Changed->ItemRect(1).top - Changed->ItemRect(0).top, Expected);
  }
}
