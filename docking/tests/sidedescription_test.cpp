// Side containers read from a window description with two to four items,
// across and down, with a maximized item: the lengths the items keep are the
// ones they show before and after the form is shown, and after the
// description is written and read back.
#include "docking/tests/docktest.h"
#include "platform/controls/tests/shownroundtrip.h"

namespace {

class SideContainerDescriptionTest : public DockTest {
 protected:
  TForm* F = nullptr;
  void SetUp() override {
    DockTest::SetUp();
    RegisterClass(TForm::StaticClass());
  }
  void TearDown() override {
    if (F) F->Free();
    Pump();
    DockTest::TearDown();
  }
  // A site 600 x 600 holding one side container filling it, with one panel
  // for each kept length, each as long as it keeps; Maximized: the index of
  // the maximized item, or -1.
  static AnsiString Description(bool Across, const std::vector<int>& Kept, int Maximized = -1) {
    std::string T =
        "object Form1: TForm\n  Left = 100\n  Top = 100\n  ClientHeight = 600\n  ClientWidth = 600\n"
        "  object Site1: TkxDockSite\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 600\n"
        "    Align = alClient\n    DockType = 0\n    OriginalWidth = 600\n    OriginalHeight = 600\n"
        "    object TkxLayoutDockSite\n      Left = 0\n      Top = 0\n      Width = 600\n      Height = 600\n"
        "      DockType = 1\n      OriginalWidth = 300\n      OriginalHeight = 200\n    end\n"
        "    object Side1: " +
        std::string(Across ? "TkxHorizContainerDockSite" : "TkxVertContainerDockSite") +
        "\n      Left = 0\n      Top = 0\n      Width = 600\n"
        "      Height = 600\n      ActiveChildIndex = " +
        std::to_string(Maximized) +
        "\n      DockType = 1\n      OriginalWidth = 600\n"
        "      OriginalHeight = 600\n";
    int At = 0;
    for (std::size_t i = 0; i < Kept.size(); ++i) {
      const std::string L = std::to_string(Kept[i]);
      const std::string Pos = std::to_string(At);
      T += "      object P" + std::to_string(i) + ": TkxDockPanel\n        Left = " + (Across ? Pos : "0") +
           "\n        Top = " + (Across ? "0" : Pos) + "\n        Width = " + (Across ? L : "600") +
           "\n        Height = " + (Across ? "600" : L) + "\n        Caption = 'P" + std::to_string(i) +
           "'\n        DockType = " + (Across ? "2" : "3") + "\n        OriginalWidth = " + (Across ? L : "600") +
           "\n        OriginalHeight = " + (Across ? "600" : L) + "\n      end\n";
      At += Kept[i];
    }
    return T + "    end\n  end\nend\n";
  }
  TForm* Read(const AnsiString& Text) {
    if (F) F->Free();
    Pump();
    F = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
    return F;
  }
  TkxSideContainerDockSite* Side() { return dynamic_cast<TkxSideContainerDockSite*>(F->FindComponent("Side1")); }
  std::vector<int> Lengths(bool Across) {
    std::vector<int> V;
    if (TkxSideContainerDockSite* S = Side())
      for (int i = 0; i < S->ChildCount(); ++i) V.push_back(Across ? S->Children(i)->Width() : S->Children(i)->Height());
    return V;
  }
  std::vector<int> Kept(bool Across) {
    std::vector<int> V;
    if (TkxSideContainerDockSite* S = Side())
      for (int i = 0; i < S->ChildCount(); ++i)
        V.push_back(Across ? S->Children(i)->OriginalWidth() : S->Children(i)->OriginalHeight());
    return V;
  }
};

TEST_F(SideContainerDescriptionTest, ItemsAcrossAndDownKeepTheirLengthsReadShownAndReadAgain) {
  struct Case {
    const char* Name;
    bool Across;
    std::vector<int> Kept;
    std::vector<int> Lengths;
  } Cases[] = {
      {"two across", true, {250, 350}, {250, 350}},
      {"four across filling the container", true, {100, 150, 150, 200}, {100, 150, 150, 200}},
      // 60 pixels over four items: 15 each
      {"four across 60 short", true, {100, 150, 150, 140}, {115, 165, 165, 155}},
      {"two down", false, {200, 400}, {200, 400}},
      {"three down", false, {100, 200, 300}, {100, 200, 300}},
      {"four down", false, {90, 110, 200, 200}, {90, 110, 200, 200}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(Read(Description(C.Across, C.Kept)), nullptr);
    ASSERT_NE(Side(), nullptr);
    EXPECT_EQ(Lengths(C.Across), C.Lengths) << "read, not yet shown";
    EXPECT_EQ(Kept(C.Across), C.Lengths) << "kept, read";
    F->Show();
    Pump();
    EXPECT_EQ(Lengths(C.Across), C.Lengths) << "shown";
    EXPECT_EQ(FormTreeFaults(F), "");
    const AnsiString Written = WriteComponentToText(F);
    ASSERT_NE(Read(Written), nullptr);
    EXPECT_EQ(Lengths(C.Across), C.Lengths) << "read again";
    F->Show();
    Pump();
    EXPECT_EQ(Lengths(C.Across), C.Lengths) << "read again and shown";
    EXPECT_EQ(Kept(C.Across), C.Lengths) << "kept, read again and shown";
    EXPECT_EQ(WriteComponentToText(F), Written) << "written a second time";
  }
}

// A container read from a description, then made wider on the screen: the
// change is spread evenly over all items.
TEST_F(SideContainerDescriptionTest, AContainerReadFromADescriptionSharesAResizeEvenly) {
  ASSERT_NE(Read(Description(true, {100, 150, 150, 200})), nullptr);
  F->Show();
  Pump();
  F->SetClientWidth(680);
  Pump();
  ASSERT_EQ(Side()->ClientWidth(), 680);
  EXPECT_EQ(Lengths(true), (std::vector<int>{120, 170, 170, 220}));
  const AnsiString Written = WriteComponentToText(F);
  ASSERT_NE(Read(Written), nullptr);
  F->Show();
  Pump();
  EXPECT_EQ(Lengths(true), (std::vector<int>{120, 170, 170, 220})) << "written and read back";
}

// A maximized item read from a description: the others at their minimum,
// and restored they take their kept lengths again.
TEST_F(SideContainerDescriptionTest, AMaximizedItemReadFromADescriptionKeepsTheOthersLengths) {
  ASSERT_NE(Read(Description(true, {100, 150, 150, 200}, 2)), nullptr);
  F->Show();
  Pump();
  TkxSideContainerDockSite* S = Side();
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->ActiveChild(), S->Children(2));
  EXPECT_EQ(S->Children(0)->Width(), S->Children(0)->GetMinimizedWidth());
  EXPECT_EQ(S->Children(3)->Width(), S->Children(3)->GetMinimizedWidth());
  const AnsiString Written = WriteComponentToText(F);
  ASSERT_NE(Read(Written), nullptr);
  F->Show();
  Pump();
  S = Side();
  ASSERT_EQ(S->ActiveChild(), S->Children(2)) << "read back";
  S->SetActiveChild(nullptr);
  Pump();
  EXPECT_EQ(Lengths(true), (std::vector<int>{100, 150, 150, 200})) << "restored";
}

// A container that became shorter while an item was maximized (the others
// kept their lengths) reads back with the same kept lengths: written, read
// into a fresh form that is shown and written again, it gives the same lines.
TEST_F(SideContainerDescriptionTest, AMaximizedItemInAShorterContainerReadsBackAlike) {
  for (bool Across : {true, false}) {
    SCOPED_TRACE(Across ? "across" : "down");
    ASSERT_NE(Read(Description(Across, {200, 250, 250, 300}, 2)), nullptr);
    F->Show();
    Pump();
    ASSERT_EQ(Side()->ActiveChild(), Side()->Children(2));
    const auto [Written, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    for (const char* Kept : {"= 200\n", "= 250\n", "= 300\n"})
      EXPECT_NE(Written.find(AnsiString(Across ? "OriginalWidth " : "OriginalHeight ") + Kept), AnsiString::npos)
          << Kept << Written;
  }
}

// An item left alone in its container (the other one closed, or in a hide
// bar) fills it, and keeps the length it had beside the other: read back, it
// keeps it too.
TEST_F(SideContainerDescriptionTest, AnItemLeftAloneKeepsItsLengthReadBack) {
  for (bool Closed : {true, false}) {
    SCOPED_TRACE(Closed ? "closed" : "auto-hidden");
    ASSERT_NE(Read(Description(false, {400, 200})), nullptr);
    F->Show();
    Pump();
    auto* P0 = dynamic_cast<TkxDockPanel*>(F->FindComponent("P0"));
    ASSERT_NE(P0, nullptr);
    if (Closed) P0->SetVisible(false);
    else P0->SetAutoHide(true);
    SetCursorPos(5, 700);
    Elapse(3000);
    const auto [Written, Again] = ShownRoundTrip(F, [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    EXPECT_NE(Written.find("OriginalHeight = 200\n"), AnsiString::npos) << Written;
  }
}

}  // namespace
