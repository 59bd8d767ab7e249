// The edit pop-up window on real windows: client offsets by border style,
// placement and grip corner at the screen edges, sizing by the grip with the
// minimum size, the close button's states and click, and closing by the
// modal result.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditpopup.h"
#include "platform/gdi/tests/refimage.h"

namespace {

// An editor that owns an edit pop-up and records what the pop-up asks of it.
class TPopupOwner : public TTestContainer, public IuxEditPopupOwner {
  PV_CLASS(TPopupOwner, TTestContainer)
 public:
  using TTestContainer::TTestContainer;
  TSize ClientSize{100, 60};
  std::vector<TuxPopupCloseReason> Closes;
  int UserSized = 0;
  TuxCustomEditPopupWindow* Popup = nullptr;
  TRect GetPopupOwnerBounds() override { return BoundsRect(); }
  TSize GetPopupClientSize() override { return ClientSize; }
  TuxLookAndFeelKind Kind = lfStandard;
  TuxLookAndFeelKind GetPopupLookAndFeelKind() override { return Kind; }
  void CloseUp(TuxPopupCloseReason Reason) override {
    Closes.push_back(Reason);
    if (Popup) Popup->ClosePopup();
  }
  void PopupSizedByUser() override { ++UserSized; }
};

class EditPopup : public EditorsTest {
 protected:
  TPopupOwner* Edit = nullptr;
  TuxCustomEditPopupWindow* P = nullptr;
  void SetUp() override {
    EditorsTest::SetUp();
    Edit = NewObject<TPopupOwner>(Form);
    Edit->SetBounds(100, 40, 120, 24);
    Edit->SetParent(Form);
    Pump();
    P = NewObject<TuxCustomEditPopupWindow>(Edit);
    P->SetCaptureFocus(false);
    P->SetModalLoop(false);
    P->SetOwnerParent(Form);
    Edit->Popup = P;
  }
  void Panel(bool Sizeable = true, bool Close = true) {
    P->SetSysPanelStyle(true);
    P->SetSizeable(Sizeable);
    P->SetCloseButton(Close);
  }
  TPoint Screen(int X, int Y) { return P->ClientToScreen(TPoint{X, Y}); }
};

TEST_F(EditPopup, ClientOffsetsByBorderStyleClientEdgeAndNativeStyle) {
  struct Case {
    TuxEditPopupBorderStyle Style;
    bool ClientEdge, Native, Shadow;
    TRect Offsets;
  } Cases[] = {
      {epbsDefault, false, false, false, {0, 0, 0, 0}}, {epbsDefault, true, false, false, {0, 0, 0, 0}},
      {epbsSingle, false, false, false, {1, 1, 1, 1}},  {epbsSingle, true, false, false, {3, 3, 3, 3}},
      {epbsFrame3D, false, false, false, {4, 4, 4, 4}}, {epbsFrame3D, true, false, false, {6, 6, 6, 6}},
      {epbsFlat, false, false, false, {2, 2, 2, 2}},    {epbsFlat, true, false, false, {3, 3, 3, 3}},
      {epbsFrame3D, false, true, false, {1, 1, 1, 1}},  {epbsFlat, true, true, false, {3, 3, 3, 3}},
      {epbsSingle, false, false, true, {1, 1, 4, 4}},
  };
  for (const Case& C : Cases) {
    P->SetPopupBorderStyle(C.Style);
    P->SetClientEdge(C.ClientEdge);
    P->SetNativeStyle(C.Native);
    P->SetShadow(C.Shadow);
    TRect O;
    P->GetViewInfo()->GetClientOffsets(O);
    EXPECT_EQ(O, C.Offsets) << C.Style << " edge " << C.ClientEdge << " native " << C.Native;
  }
  // the system panel (18 pixels, one more under a single frame) goes at the grip's side
  P->SetPopupBorderStyle(epbsSingle);
  P->SetClientEdge(false);
  P->SetShadow(false);
  Panel();
  TRect O;
  P->GetViewInfo()->GetClientOffsets(O);
  EXPECT_EQ(O, (TRect{1, 1, 1, 20}));
  P->GetViewInfo()->SizeGripCorner = sgcTopLeft;
  P->GetViewInfo()->GetClientOffsets(O);
  EXPECT_EQ(O, (TRect{1, 20, 1, 1}));
  P->SetSysPanelMinHeight(30);
  P->GetViewInfo()->GetClientOffsets(O);
  EXPECT_EQ(O.top, 32);
}

TEST_F(EditPopup, SizeFromSettingsAndContent) {
  P->SetPopupBorderStyle(epbsSingle);
  P->SetAutoSize(true);
  P->CalculateSize();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(102, 62));
  P->SetAutoSize(false);  // the editor's width, the minimum height
  P->SetMinHeight(50);
  P->CalculateSize();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(120, 50));
  P->SetPopupWidth(200);
  P->SetPopupHeight(90);
  P->CalculateSize();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(200, 90));
  // a sizeable pop-up with a system panel is at least as wide as its close button, grip and a gap
  Panel();
  P->SetPopupWidth(10);
  P->SetPopupHeight(5);
  P->SetMinHeight(0);
  P->CalculateSize();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(2 + 14 + 16 + 10, 21));
}

TEST_F(EditPopup, PlacedBelowOrAboveWithTheGripAwayFromTheEditor) {
  Panel();
  P->SetPopupBorderStyle(epbsSingle);
  P->SetPopupWidth(200);
  P->SetPopupHeight(150);
  P->ShowPopup(nullptr);
  Pump();
  TPoint Below = Edit->ClientToScreen({0, 24});
  EXPECT_EQ(TPoint(P->Left(), P->Top()), Below);
  EXPECT_EQ(P->GetViewInfo()->SizeGripCorner, sgcBottomRight);
  EXPECT_EQ(P->GetViewInfo()->SizeGripSizingRect, (TRect{183, 133, 199, 149}));
  EXPECT_EQ(P->GetViewInfo()->CloseButtonRect, (TRect{4, 133, 18, 147}));
  P->ClosePopup();
  // at the bottom right of the screen: above and left, panel and grip at the top left
  TRect Work = uxGetDesktopWorkArea(TPoint{0, 0});
  Form->SetBounds(Work.right - 200, Work.bottom - 100, 200, 90);
  Edit->SetLeft(60);
  Pump();
  P->ShowPopup(nullptr);
  Pump();
  TPoint EditTL = Edit->ClientToScreen({0, 0});
  EXPECT_EQ(P->Top() + P->Height(), EditTL.y);
  EXPECT_EQ(P->Left() + P->Width(), Work.right);
  EXPECT_EQ(P->GetViewInfo()->SizeGripCorner, sgcTopLeft);
  TRect O;
  P->GetViewInfo()->GetClientOffsets(O);
  EXPECT_EQ(O.top, 20);
  EXPECT_EQ(P->GetViewInfo()->ClientRect.top, 20);
  P->ClosePopup();
}

TEST_F(EditPopup, ShrinksToTheWorkAreaWhenTheEditorAsks) {
  struct TShrinking : TPopupOwner {
    using TPopupOwner::TPopupOwner;
    bool ShrinksPopupToWorkArea() override { return true; }
  };
  auto* E = NewObject<TShrinking>(Form);
  E->SetBounds(10, 10, 100, 24);
  E->SetParent(Form);
  Pump();
  auto* Q = NewObject<TuxCustomEditPopupWindow>(E);
  Q->SetCaptureFocus(false);
  Q->SetModalLoop(false);
  Q->SetOwnerParent(Form);
  Q->SetPopupWidth(2500);
  Q->SetPopupHeight(60);
  Q->ShowPopup(nullptr);
  Pump();
  TRect Work = uxGetDesktopWorkArea(TPoint{0, 0});
  EXPECT_EQ(Q->Left() + Q->Width(), Work.right);
  EXPECT_GE(Q->Left(), Work.left);
  Q->ClosePopup();
}

TEST_F(EditPopup, SizingByTheGripStopsAtTheMinimum) {
  Panel();
  P->SetPopupBorderStyle(epbsSingle);
  P->SetPopupWidth(200);
  P->SetPopupHeight(150);
  P->SetMinWidth(80);
  P->SetMinHeight(60);
  P->ShowPopup(nullptr);
  Pump();
  TRect Before = P->BoundsRect();
  // grow by the bottom-right grip; the rubber band shows on the desktop overlay meanwhile
  TPoint G = Screen(190, 140);
  hb->MouseDown(G.x, G.y);
  Pump();
  EXPECT_TRUE(P->IsSizing());
  int Overlays = hb->OverlayPresents();
  hb->MouseMove(G.x + 30, G.y + 20);
  Pump();
  EXPECT_GT(hb->OverlayPresents(), Overlays);
  EXPECT_EQ(P->BoundsRect(), Before);  // the window waits for the release
  hb->MouseUp(G.x + 30, G.y + 20);
  Pump();
  EXPECT_FALSE(P->IsSizing());
  EXPECT_EQ(P->BoundsRect(), (TRect{Before.left, Before.top, Before.right + 30, Before.bottom + 20}));
  EXPECT_EQ(Edit->UserSized > 0, true);
  EXPECT_EQ(P->GetViewInfo()->SizeGripSizingRect, (TRect{213, 153, 229, 169}));
  // shrinking far below the minimum stops there
  G = Screen(220, 160);
  hb->Drag(G.x, G.y, G.x - 400, G.y - 400, 6);
  Pump();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(80, 60));
  EXPECT_EQ(TPoint(P->Left(), P->Top()), TPoint(Before.left, Before.top));
  // outside the grip and frame the client area does not size
  TPoint In = Screen(40, 20);
  hb->Drag(In.x, In.y, In.x + 50, In.y + 50);
  Pump();
  EXPECT_EQ(TSize(P->Width(), P->Height()), TSize(80, 60));
  P->ClosePopup();
}

TEST_F(EditPopup, EscapeWhileSizingLeavesNoFrameOnTheScreen) {
  Panel();
  P->SetCaptureFocus(true);
  P->SetPopupBorderStyle(epbsSingle);
  P->SetPopupWidth(200);
  P->SetPopupHeight(150);
  P->ShowPopup(nullptr);
  Pump();
  TRect Before = P->BoundsRect();
  TPoint G = Screen(190, 140);
  std::uint32_t Clean = hb->ScreenPixel(Before.right + 20, Before.bottom + 10);
  hb->MouseDown(G.x, G.y);
  hb->MouseMove(G.x + 40, G.y + 30);
  Pump();
  ASSERT_TRUE(P->IsSizing());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(P->IsSizing());
  EXPECT_EQ(hb->ScreenPixel(Before.right + 20, Before.bottom + 10), Clean);
  hb->MouseUp(G.x + 40, G.y + 30);
  Pump();
  EXPECT_EQ(P->BoundsRect(), Before);
  P->ClosePopup();
}

TEST_F(EditPopup, SizingDirectionsFollowTheGripCorner) {
  Panel();
  P->SetPopupBorderStyle(epbsFrame3D);
  P->SetBounds(0, 0, 200, 150);
  auto* V = P->GetViewInfo();
  struct Case {
    TuxSizeGripCorner Corner;
    int X, Y;
    bool Sizes;
    int H, Vd;
  } Cases[] = {
      {sgcBottomRight, 195, 145, true, 1, 1},  // in the grip
      {sgcBottomRight, 199, 60, true, 1, 0},   // the right frame
      {sgcBottomRight, 1, 60, true, 0, 0},     // the left frame: not a sizing edge
      {sgcBottomRight, 100, 60, false, 0, 0},  // the client area
      {sgcTopLeft, 6, 6, true, -1, -1},
      {sgcTopLeft, 0, 60, true, -1, 0},
      {sgcTopLeft, 100, 149, true, 0, 0},
      {sgcBottomLeft, 6, 140, true, -1, 1},
      {sgcTopRight, 195, 1, true, 1, -1},
  };
  for (const Case& C : Cases) {
    V->SizeGripCorner = C.Corner;
    P->CalculateViewInfo();
    int H = 9, Vd = 9;
    EXPECT_EQ(V->GetSizingDirection(C.X, C.Y, H, Vd), C.Sizes) << C.Corner << " " << C.X << "," << C.Y;
    if (C.Sizes) { EXPECT_EQ(TPoint(H, Vd), TPoint(C.H, C.Vd)) << C.Corner << " " << C.X << "," << C.Y; }
  }
  P->SetSizeable(false);
  P->CalculateViewInfo();
  int H, Vd;
  EXPECT_FALSE(V->GetSizingDirection(195, 145, H, Vd));
}

TEST_F(EditPopup, CloseButtonHotPressedAndClick) {
  Panel(false, true);
  P->SetPopupBorderStyle(epbsSingle);
  P->SetPopupWidth(200);
  P->SetPopupHeight(100);
  P->ShowPopup(nullptr);
  Pump();
  auto* V = P->GetViewInfo();
  TRect CB = V->CloseButtonRect;
  TPoint On = Screen(CB.left + 3, CB.top + 3), Off = Screen(100, 40);
  hb->MouseMove(On.x, On.y);
  Pump();
  EXPECT_EQ(V->CloseButtonState, uxbsHot);
  hb->MouseDown(On.x, On.y);
  Pump();
  EXPECT_EQ(V->CloseButtonState, uxbsPressed);
  hb->MouseMove(Off.x, Off.y);  // leaving it gives up the press
  Pump();
  EXPECT_EQ(V->CloseButtonState, uxbsNormal);
  hb->MouseUp(Off.x, Off.y);
  Pump();
  EXPECT_TRUE(Edit->Closes.empty());
  hb->Click(On.x, On.y);
  Pump();
  EXPECT_EQ(Edit->Closes, std::vector<TuxPopupCloseReason>{pcrOther});
  EXPECT_FALSE(P->IsVisible());
}

TEST_F(EditPopup, ModalResultClosesThroughTheEditor) {
  struct Case {
    TModalResult Result;
    TuxPopupCloseReason Reason;
  } Cases[] = {{mrOk, pcrAccept}, {mrCancel, pcrCancel}, {mrAbort, pcrOther}};
  for (const Case& C : Cases) {
    P->SetModalResult(C.Result);
    P->ModalResultClose();
    EXPECT_EQ(Edit->Closes.back(), C.Reason);
  }
  // Escape on a Cancel button in a focus-capturing pop-up with its local loop
  P->SetCaptureFocus(true);
  P->SetModalLoop(true);
  P->SetPopupWidth(150);
  P->SetPopupHeight(80);
  auto* Cancel = new TTestButton(P);
  Cancel->SetParent(P);
  Cancel->Cancel = true;
  Cancel->ModalResult = mrCancel;
  struct Escaper : TObject {
    HeadlessBackend* hb;
    void Shown(TObject*) { hb->Key(VK_ESCAPE); }
  } K;
  K.hb = hb;
  P->OnShown = TNotifyEvent(&K, &Escaper::Shown);
  Edit->Closes.clear();
  P->ShowPopup(nullptr);
  EXPECT_FALSE(P->IsVisible());
  EXPECT_EQ(Edit->Closes, std::vector<TuxPopupCloseReason>{pcrCancel});
}

TEST_F(EditPopup, ForwardsTypedCharactersToTheFocusedWindow) {
  auto* Box = new TEdit(P);
  Box->SetParent(P);
  P->SetCaptureFocus(true);
  P->ShowPopup(Box);
  Pump();
  SendMessageA(P->Handle(), UXM_POPUPFORWARDCHAR, 0x1261, 0);
  EXPECT_EQ(Box->Text(), "a");
  P->ClosePopup();
}

// One row per look and feel (the close button's drawing), one column per
// border style; the last two columns add the client edge, then the shadow
// with the panel at the top (the grip at the top left).
TEST_F(EditPopup, ReferenceImagesOfFramesAndSystemPanel) {
  const int W = 110, H = 70, EH = 16, CellW = W + 10, CellH = EH + H + 8;
  struct Col {
    TuxEditPopupBorderStyle Style;
    bool ClientEdge, Shadow;
    TuxSizeGripCorner Corner;
  } Cols[] = {{epbsDefault, false, false, sgcBottomRight}, {epbsSingle, false, false, sgcBottomRight},
              {epbsFrame3D, false, false, sgcBottomRight}, {epbsFlat, false, false, sgcBottomRight},
              {epbsFrame3D, true, false, sgcBottomRight},  {epbsSingle, true, true, sgcTopLeft}};
  const TuxLookAndFeelKind Looks[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  Form->SetBounds(0, 0, 6 * CellW + 40, 4 * CellH + 60);
  Edit->SetVisible(false);
  Pump();
  std::vector<TuxCustomEditPopupWindow*> All;
  for (int Row = 0; Row < 4; ++Row)
    for (int C = 0; C < 6; ++C) {
      auto* E = NewObject<TPopupOwner>(Form);
      E->Kind = Looks[Row];
      // narrower than the pop-up, which therefore lies right of the editor
      bool Up = Cols[C].Corner == sgcTopLeft;  // right-aligned with the editor, above it
      E->SetBounds(4 + C * CellW + (Up ? 20 : 0), 4 + Row * CellH + (Up ? H : 0), W - 20, EH);
      E->SetParent(Form);
      Pump();
      auto* Q = NewObject<TuxCustomEditPopupWindow>(E);
      Q->SetCaptureFocus(false);
      Q->SetModalLoop(false);
      Q->SetOwnerParent(Form);
      Q->SetPopupBorderStyle(Cols[C].Style);
      Q->SetClientEdge(Cols[C].ClientEdge);
      Q->SetShadow(Cols[C].Shadow);
      Q->SetSysPanelStyle(true);
      Q->SetSizeable(true);
      Q->SetCloseButton(true);
      Q->SetPopupWidth(W);
      Q->SetPopupHeight(H);
      Q->ShowPopup(nullptr);
      if (Cols[C].Corner == sgcTopLeft) {  // placed above by hand: the form has room below
        Q->GetViewInfo()->SizeGripCorner = sgcTopLeft;
        TPoint A = E->ClientToScreen({0, 0});
        Q->SetBounds(A.x - 20, A.y - H, W, H);
        Q->CalculateViewInfo();
        Q->Invalidate();
      }
      All.push_back(Q);
    }
  Pump();
  // the close button of the ultra-flat row is hot
  auto* Hot = All[2 * 6 + 1];
  TRect CB = Hot->GetViewInfo()->CloseButtonRect;
  TPoint On = Hot->ClientToScreen({CB.left + 3, CB.top + 3});
  hb->MouseMove(On.x, On.y);
  Pump();
  ASSERT_EQ(Hot->GetViewInfo()->CloseButtonState, uxbsHot);
  const TPoint O = Form->ClientToScreen({0, 0});
  RECT R{O.x, O.y, O.x + 6 * CellW + 8, O.y + 4 * CellH + 4};
  TRawImage Image;
  Image.Width = R.right - R.left;
  Image.Height = R.bottom - R.top;
  Image.Pixels = hb->ComposeScreen(R);
  EXPECT_TRUE(MatchesReference(Image, "editors/tests/ref", "editpopup_frames", CellW, CellH));
  // The shadowed pop-ups leave their outer top-right corner to the form.
  const std::uint32_t Face = 0xFF000000u | std::uint32_t(ColorToRGB(clBtnFace)) >> 16 |
                             (std::uint32_t(ColorToRGB(clBtnFace)) & 0xFF00) |
                             (std::uint32_t(ColorToRGB(clBtnFace)) & 0xFF) << 16;
  for (size_t I = 0; I < All.size(); ++I) {
    if (!Cols[I % 6].Shadow) continue;
    TRect B = All[I]->BoundsRect();
    EXPECT_EQ(hb->ScreenPixel(B.right - 2, B.top + 1) | 0xFF000000u, Face) << I;
    EXPECT_EQ(hb->ScreenPixel(B.left + 1, B.bottom - 2) | 0xFF000000u, Face) << I;
  }
  for (auto* Q : All) Q->ClosePopup();
}

}  // namespace
