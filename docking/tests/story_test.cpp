// The story window's dock arrangement read from its window description: its
// tree, its hide bars, and how it looks in the four view styles.
#include "docking/tests/storywindow.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpainters.h"
#include "platform/gdi/tests/refimage.h"

#include <set>

namespace {

using StoryTest = StoryWindowTest;

TEST_F(StoryTest, TheDescriptionBuildsTheTreeWithTwoHideBars) {
  auto* Host = Named<TkxDockSite>("RightHost");
  auto* Main = Named<TkxTabContainerDockSite>("mainTabContainerDockSite");
  auto* Bottom = Named<TkxTabContainerDockSite>("bottomTabContainerDockSite");
  auto* Left = Named<TkxTabContainerDockSite>("leftTabContainerDockSite");
  ASSERT_TRUE(Host && Main && Bottom && Left);
  EXPECT_EQ(GetDockingController()->DockControlCount(), 26);
  ASSERT_EQ(Host->ChildCount(), 2);
  EXPECT_EQ(Host->Children(0)->Name(), "rightLayoutDockSite");
  EXPECT_EQ(Host->Children(1), Left);
  EXPECT_EQ(Main->ChildCount(), 5);
  EXPECT_EQ(Main->ActiveChild(), Main->Children(0));
  EXPECT_TRUE(Main->HasTabs());
  EXPECT_FALSE(Main->HasCaption());
  EXPECT_TRUE(Left->AutoHide());
  EXPECT_TRUE(Bottom->AutoHide());
  EXPECT_EQ(Host->GetHideBarByControl(Left), Host->GetHideBarByPosition(ahpLeft));
  EXPECT_EQ(Host->GetHideBarByControl(Bottom), Host->GetHideBarByPosition(ahpBottom));
  EXPECT_FALSE(Left->Visible());  // slid in
  EXPECT_EQ(Left->Parent(), Left->AutoHideContainer());
  EXPECT_EQ(Left->AutoHideContainer()->Parent(), Story);
  // The main container fills what the hide bars leave.
  const int Bar = Host->Painter()->HideBarWidth();
  RECT Client;
  GetClientRect(Host->Handle(), &Client);
  EXPECT_EQ(Client.right, Host->Width() - Bar);
  EXPECT_EQ(Client.bottom, Host->Height() - Host->Painter()->HideBarHeight());
  // The side container keeps its width at the right of the main pages, its two
  // panels sharing it.
  auto* Side = Named<TkxHorizContainerDockSite>("sideHorizContainerDockSite");
  ASSERT_NE(Side, nullptr);
  ASSERT_EQ(Side->ChildCount(), 2);
  EXPECT_EQ(Side->Width(), 240);
  EXPECT_EQ(Side->Children(0)->Width() + Side->Children(1)->Width(), 240);
  EXPECT_EQ(Main->Width() + Side->Width(), Client.right);
}

TEST_F(StoryTest, RendersInTheFourViewStyles) {
  const struct {
    TkxDockingViewStyle Style;
    const char* Name;
  } Styles[] = {{vsStandard, "story_standard"}, {vsNET, "story_net"}, {vsOffice11, "story_office11"},
                {vsXP, "story_xp"}};
  for (const auto& S : Styles) {
    M->SetViewStyle(S.Style);
    Pump();
    EXPECT_TRUE(MatchesReference(Shot(), "docking/tests/ref", S.Name)) << S.Name;
  }
}

// The hide bars' tabs of the story window: the left container's on the left
// bar, the bottom container's on the bottom bar; rectangles are in the dock
// site's window, shots in the story window's.
class StoryHideBarTest : public StoryWindowTest {
 protected:
  static constexpr struct {
    TkxDockingViewStyle Style;
    const char* Name;
  } Styles[] = {{vsStandard, "standard"}, {vsNET, "net"}, {vsOffice11, "office11"}, {vsXP, "xp"}};
  TkxDockSite* Host() { return Named<TkxDockSite>("RightHost"); }
  // Where the site's window lies in a shot.
  TPoint HostInShot() {
    RECT S;
    GetWindowRect(Story->Handle(), &S);
    const TRect H = Host()->ScreenWindowRect();
    return TPoint(H.left - S.left, H.top - S.top);
  }
  TkxDockSiteHideBar* Bar(TkxAutoHidePosition P) { return Host()->GetHideBarByPosition(P); }
  static TRawImage Crop(const TRawImage& From, const TRect& R) {
    TRawImage Img;
    Img.Width = R.right - R.left;
    Img.Height = R.bottom - R.top;
    Img.Pixels.resize(std::size_t(Img.Width) * std::size_t(Img.Height));
    for (int y = 0; y < Img.Height; ++y)
      for (int x = 0; x < Img.Width; ++x) Img.At(x, y) = From.At(R.left + x, R.top + y);
    return Img;
  }
  void Repaint() {
    Host()->NCChanged(true);
    Pump();
  }
};

TEST_F(StoryHideBarTest, EveryInactivePageHasAnImageSizedCellHoldingItsCaption) {
  // The pages have no images: on the container's tab each page after the
  // active one gets a cell of 24 pixels (16 for the absent image and 4 on each
  // side), cut from the tab's far end, the last page last; its caption is
  // drawn inside the cell, and a separator line ends the part before it. The
  // active page's part takes the rest and shows its whole caption.
  struct TBarCase {
    const char* Container;
    TkxAutoHidePosition Position;
  };
  constexpr int Cell = 24;
  Host()->Font()->SetColor(clRed);
  for (const auto& S : Styles) {
    SCOPED_TRACE(S.Name);
    M->SetViewStyle(S.Style);
    Pump();
    const TRawImage Img = Shot();
    const TPoint O = HostInShot();
    const TColor Line = TkxDockControlPainter::DarkColor(Host()->Painter()->HideBarButtonColor());
    const std::uint32_t LinePx = 0xFF000000u | (std::uint32_t(Line & 0xFF) << 16) | (Line & 0xFF00) | ((Line >> 16) & 0xFF);
    for (const TBarCase& B : {TBarCase{"leftTabContainerDockSite", ahpLeft}, TBarCase{"bottomTabContainerDockSite", ahpBottom}}) {
      SCOPED_TRACE(B.Container);
      auto* T = Named<TkxTabContainerDockSite>(B.Container);
      ASSERT_EQ(T->ActiveChild(), T->Children(0));
      const bool Vertical = B.Position == ahpLeft;
      const TRect Button = Bar(B.Position)->ButtonRects()[0];
      const int Start = Vertical ? Button.top : Button.left, End = Vertical ? Button.bottom : Button.right;
      const int Across0 = Vertical ? Button.left : Button.top, Across1 = Vertical ? Button.right : Button.bottom;
      auto Px = [&](int Along, int Across) {
        return Vertical ? Img.At(O.x + Across, O.y + Along) : Img.At(O.x + Along, O.y + Across);
      };
      auto Ink = [&](int Along) {
        for (int b = Across0; b < Across1; ++b) {
          const std::uint32_t P = Px(Along, b);
          const int R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, Bl = P & 0xFF;
          if (R > G + 60 && R > Bl + 60) return true;
        }
        return false;
      };
      const int N = T->ChildCount();
      const int FirstCell = End - Cell * (N - 1);
      ASSERT_GT(FirstCell - Start, Cell) << "the active part keeps the rest";
      // the active page's caption lies before the first cell, whole
      int ActiveInk = 0;
      for (int a = Start; a < FirstCell; ++a) ActiveInk += Ink(a);
      EXPECT_GT(ActiveInk, 20);
      for (int K = 1; K < N; ++K) {
        SCOPED_TRACE(AnsiToUtf8(T->Children(K)->Caption()));
        const int From = End - Cell * (N - K), To = From + Cell;
        int Inside = 0, Margin = 0;
        for (int a = From; a < To; ++a) (a >= From + 2 && a < To - 2 ? Inside : Margin) += Ink(a);
        EXPECT_GT(Inside, 4) << "the cell shows its page's caption";
        EXPECT_EQ(Margin, 0) << "the caption stays inside its cell";
        // the part before the cell ends with a separator line
        EXPECT_EQ(Px(From - 1, (Across0 + Across1) / 2) | 0xFF000000u, LinePx) << "no separator before the cell";
      }
    }
  }
}

TEST_F(StoryHideBarTest, APanelThatSlidBackLeavesNothingOfItselfBehind) {
  auto* Left = Named<TkxTabContainerDockSite>("leftTabContainerDockSite");
  const TPoint O = WindowOrigin(Host());
  const TRect B = Bar(ahpLeft)->ButtonRects()[0];
  const TPoint Tab(O.x + (B.left + B.right) / 2, O.y + B.top + 8);
  const TRawImage Before = Shot();
  // pointed at (not clicked: a clicked panel holds the focus and stays out)
  hb->MouseMove(Tab.x, Tab.y);
  Elapse(1000);
  ASSERT_TRUE(Left->Visible()) << "the panel did not slide out";
  // the pointer goes far to the right, the panel slides back
  const TRect H = Host()->ScreenWindowRect();
  hb->MouseMove(H.right - 20, H.top + 100);
  Elapse(3000);
  ASSERT_FALSE(Left->Visible()) << "the panel did not slide back";
  const TRawImage After = Shot();
  const TPoint In = HostInShot();
  int Differ = 0;
  for (int y = In.y; y < In.y + Host()->Height(); ++y)
    for (int x = In.x + Bar(ahpLeft)->Bounds().right; x < In.x + Bar(ahpLeft)->Bounds().right + Left->Width() + 4; ++x)
      Differ += (Before.At(x, y) & 0xFFFFFF) != (After.At(x, y) & 0xFFFFFF);
  EXPECT_EQ(Differ, 0);
}

TEST_F(StoryHideBarTest, TheTabsInTheFourViewStyles) {
  // The left bar's tab and the bottom bar's side by side.
  for (const auto& S : Styles) {
    M->SetViewStyle(S.Style);
    Pump();
    const TRawImage Full = Shot();
    const TPoint O = HostInShot();
    const TRect LB = Bar(ahpLeft)->Bounds(), BB = Bar(ahpBottom)->Bounds();
    const TRect L = kxRect(O.x + LB.left, O.y + LB.top, O.x + LB.right, O.y + Bar(ahpLeft)->ButtonRects()[0].bottom + 6);
    const TRect B = kxRect(O.x + BB.left, O.y + BB.top, O.x + Bar(ahpBottom)->ButtonRects()[0].right + 6, O.y + BB.bottom);
    const TRawImage Left = Crop(Full, L), Bottom = Crop(Full, B);
    TRawImage Img;
    Img.Width = Left.Width + 8 + Bottom.Width;
    Img.Height = std::max(Left.Height, Bottom.Height);
    Img.Pixels.assign(std::size_t(Img.Width) * std::size_t(Img.Height), 0xFFFFFFFF);
    for (int y = 0; y < Left.Height; ++y)
      for (int x = 0; x < Left.Width; ++x) Img.At(x, y) = Left.At(x, y);
    for (int y = 0; y < Bottom.Height; ++y)
      for (int x = 0; x < Bottom.Width; ++x) Img.At(Left.Width + 8 + x, y) = Bottom.At(x, y);
    EXPECT_TRUE(MatchesReference(Img, "docking/tests/ref", std::string("hidebars_") + S.Name)) << S.Name;
  }
}

}  // namespace

namespace {

// The window description written back holds the dock controls' published
// properties, and reading that text again gives the same window and text.
TEST_F(StoryWindowTest, TheWrittenDescriptionReadsBackToTheSameWindow) {
  // The panels' stand-in contents go first: they are no dock controls.
  for (int i = Story->ComponentCount() - 1; i >= 0; --i)
    if (dynamic_cast<TBox*>(Story->Components(i))) Story->Components(i)->Free();
  const AnsiString Text = WriteComponentToText(Story);
  for (const char* Line : {"object mainTabContainerDockSite: TkxTabContainerDockSite", "ShowCaption = False",
                           "AutoHide = True", "AutoHidePosition = 3", "DockType = 5", "OriginalWidth = 193",
                           "object TextPanel: TkxDockPanel", "AllowFloating = True"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << Text;
  Story->Free();
  Story = nullptr;
  Pump();
  Story = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(Story, nullptr);
  Story->Show();
  Pump();
  EXPECT_EQ(WriteComponentToText(Story), Text);
  auto* Bottom = Named<TkxTabContainerDockSite>("bottomTabContainerDockSite");
  ASSERT_NE(Bottom, nullptr);
  EXPECT_TRUE(Bottom->AutoHide());
  EXPECT_EQ(Bottom->AutoHidePosition(), ahpBottom);
  EXPECT_EQ(GetDockingController()->DockControlCount(), 26);
}

}  // namespace

