// The inner list box's incremental search: letters typed quickly narrow the
// search, a pause starts a new one, double-byte characters are taken whole
// (the trail byte from the queue) and Backspace removes them whole.
#include "editors/uxinnerlistbox.h"
#include "editors/tests/uxeditorstest.h"

#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct InnerListBoxFixture : ::testing::Test {
  HeadlessBackend* HB = nullptr;
  TForm* Form = nullptr;
  TuxCustomInnerListBox* List = nullptr;
  int Clicks = 0;
  void SetUp() override {
    HB = &HeadlessBackend::Install();
    RegisterStandardWindowClasses();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(10, 10, 200, 200);
    List = new TuxCustomInnerListBox(Form);
    List->SetBounds(0, 0, 150, 150);
    List->SetParent(Form);
    // apple, apricot, banana, 中国, 中文, 中山
    for (const char* S : {"apple", "apricot", "banana", "\xD6\xD0\xB9\xFA", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xC9\xBD"})
      List->Items()->Add(S);
    List->OnClick = TNotifyEvent(this, &InnerListBoxFixture::Clicked);
    Form->Show();
  }
  void TearDown() override { delete Form; }
  void Clicked(TObject*) { ++Clicks; }
  // Types one character (a double-byte one as lead and trail, as the input
  // method delivers it) and answers whether the key reached the list box.
  void Type(const char* Ch) {
    if (IsDBCSLeadByte(Ch[0]) && Ch[1]) {
      PostMessageA(List->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Ch[1])), 0);
      SendMessageA(List->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Ch[0])), 0);
    } else {
      SendMessageA(List->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Ch[0])), 0);
    }
  }
};

TEST_F(InnerListBoxFixture, TypedLettersNarrowTheSearchUntilAPause) {
  struct Step {
    const char* Key;
    unsigned Wait;  // milliseconds before the key
    const char* Search;
    int Index;
  } Steps[] = {
      {"a", 0, "a", 0},
      {"p", 100, "ap", 0},
      {"r", 100, "apr", 1},
      {"b", 600, "b", 2},       // a pause longer than the delay: a new search
      {"x", 100, "bx", 2},      // no item starts with it: the selection stays
      {"\b", 100, "b", 2},
      {"\xD6\xD0", 600, "\xD6\xD0", 3},
      {"\xCE\xC4", 100, "\xD6\xD0\xCE\xC4", 4},
      {"\b", 100, "\xD6\xD0", 3},  // both bytes of 文 go
      {"\b", 100, "", 0},          // an empty search goes to the first item
  };
  for (const Step& S : Steps) {
    HB->AdvanceClock(S.Wait);
    Type(S.Key);
    EXPECT_EQ(List->SearchText(), S.Search) << "after " << S.Key;
    EXPECT_EQ(List->ItemIndex(), S.Index) << "after " << S.Key;
  }
  EXPECT_GT(Clicks, 0);
}

TEST_F(InnerListBoxFixture, MultiSelectKeepsOnlyTheFoundItemSelected) {
  List->SetMultiSelect(true);
  List->SetSelected(0, true);
  List->SetSelected(5, true);
  HB->AdvanceClock(1000);
  Type("b");
  EXPECT_EQ(List->SelCount(), 1);
  EXPECT_TRUE(List->Selected(2));
}

TEST_F(InnerListBoxFixture, NoSearchWhenOffAndTabAndEnterAreDropped) {
  List->SetAutoComplete(false);
  HB->AdvanceClock(1000);
  Type("b");
  EXPECT_EQ(List->SearchText(), "");
  List->SetAutoComplete(true);
  Type("\t");
  Type("\r");
  EXPECT_EQ(List->SearchText(), "");
}

// A container hosting the inner list box, counting what reaches it.
class TListHost : public TuxContainer {
  PV_CLASS(TListHost, TuxContainer)
 public:
  explicit TListHost(TComponent* AOwner) : TuxContainer(AOwner) {}
  void AfterConstruction() override {
    TuxContainer::AfterConstruction();
    List = new TuxCustomInnerListBox(this);
    List->SetParent(this);
    List->SetContainer(this);
    SetInnerControl(List);
  }
  TuxCustomInnerListBox* List = nullptr;
  int Clicks = 0, KeyDowns = 0;
  TPoint LastMouseDown{-1, -1};
  // The mouse-state refreshes the container ran for mouse events, with the
  // point it was given.
  std::vector<TPoint> MouseRefreshes;

 protected:
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override {
    if (IsMouseEvent) MouseRefreshes.push_back(P);
    return TuxContainer::RefreshView(P, Button, Shift, IsMouseEvent);
  }
  void Click() override { ++Clicks; }
  void KeyDown(Word& Key, TShiftState Shift) override {
    ++KeyDowns;
    TuxContainer::KeyDown(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    LastMouseDown = {X, Y};
    TuxContainer::MouseDown(Button, Shift, X, Y);
  }
};

class InnerListBoxInContainer : public EditorsTest {
 protected:
  TListHost* Host(int X, int Y, int W, int H) {
    auto* C = NewObject<TListHost>(Form);
    C->SetBounds(X, Y, W, H);
    C->SetParent(Form);
    Pump();
    return C;
  }
};

TEST_F(InnerListBoxInContainer, KeysMouseAndClicksReachTheContainer) {
  TListHost* C = Host(20, 20, 150, 100);
  for (const char* S : {"one", "two", "three"}) C->List->Items()->Add(S);
  Pump();
  C->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), C->List->Handle());
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_GT(C->KeyDowns, 0);
  EXPECT_EQ(C->List->ItemIndex(), 0);
  EXPECT_GT(C->Clicks, 0);  // the selection change is the container's click too
  // a press in the list reaches the container in the container's coordinates
  const TRect R1 = C->List->ItemRect(1);
  const TPoint S = C->List->ClientToScreen({R1.left + 4, R1.top + 2});
  hb->Click(S.x, S.y);
  Pump();
  EXPECT_EQ(C->List->ItemIndex(), 1);
  EXPECT_EQ(C->LastMouseDown, (TPoint{R1.left + 4 + C->List->Left(), R1.top + 2 + C->List->Top()}));
}

// The pointer leaving the list for the container's frame refreshes the
// container's mouse state at the pointer's place; leaving for the form
// refreshes it as outside.
TEST_F(InnerListBoxInContainer, PointerLeavingTheListRefreshesTheContainersMouseState) {
  TListHost* C = Host(20, 20, 150, 100);
  C->Style()->SetBorderStyle(cbsThick);
  Pump();
  for (const char* S : {"one", "two", "three"}) C->List->Items()->Add(S);
  Pump();
  ASSERT_GT(C->List->Left(), 0);
  const TPoint InList = C->List->ClientToScreen({10, 10});
  hb->MouseMove(InList.x, InList.y);
  PumpIdle();
  const TPoint OnFrame = C->ClientToScreen({C->List->Left() - 1, C->List->Top() + 10});
  C->MouseRefreshes.clear();
  hb->MouseMove(OnFrame.x, OnFrame.y);
  PumpIdle();
  ASSERT_FALSE(C->MouseRefreshes.empty());
  EXPECT_EQ(C->MouseRefreshes.back(), C->ScreenToClient(OnFrame));
  hb->MouseMove(InList.x, InList.y);
  PumpIdle();
  C->MouseRefreshes.clear();
  const TPoint Outside = Form->ClientToScreen({5, 200});
  hb->MouseMove(Outside.x, Outside.y);
  PumpIdle();
  ASSERT_FALSE(C->MouseRefreshes.empty());
  EXPECT_EQ(C->MouseRefreshes.back(), (TPoint{-1, -1}));
}

TEST_F(InnerListBoxInContainer, TabGoesToTheContainerCtrlTabToTheDialog) {
  TListHost* C = Host(20, 20, 150, 100);
  Pump();
  C->SetFocus();
  Pump();
  // plain Tab is wanted (the container moves on), Ctrl+Tab is left to the dialog
  EXPECT_TRUE(SendMessageA(C->List->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
  hb->KeyDown(VK_CONTROL);
  Pump();
  EXPECT_FALSE(SendMessageA(C->List->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
  hb->KeyUp(VK_CONTROL);
  Pump();
  // stand-alone the list box asks for nothing more than the platform's
  auto* Alone = new TuxCustomInnerListBox(Form);
  Alone->SetParent(Form);
  EXPECT_FALSE(SendMessageA(Alone->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
}

TEST_F(InnerListBoxInContainer, OwnVerticalBarCoversTheListsBarOnceItemsOverflow) {
  ASSERT_TRUE(uxIsScrollBarInfoAvailable());
  TListHost* C = Host(20, 20, 150, 100);
  C->List->Items()->Add("first");
  Pump();
  EXPECT_FALSE(C->List->VScrollBar()->Visible());
  for (int I = 0; I < 30; ++I) C->List->Items()->Add("item " + IntToStr(I));
  Pump();
  TuxScrollBar* V = C->List->VScrollBar();
  ASSERT_TRUE(V->Visible());
  EXPECT_TRUE(V->Enabled());
  EXPECT_EQ(V->Parent(), C);
  SCROLLBARINFO Info{};
  ASSERT_TRUE(uxGetScrollBarInfo(C->List->Handle(), OBJID_VSCROLL, Info));
  const TPoint TL = C->ScreenToClient({Info.rcScrollBar.left, Info.rcScrollBar.top});
  EXPECT_EQ(V->BoundsRect(), (TRect{TL.x, TL.y, TL.x + Info.rcScrollBar.right - Info.rcScrollBar.left,
                                    TL.y + Info.rcScrollBar.bottom - Info.rcScrollBar.top}));
  EXPECT_EQ(V->Max(), 30);
  // moving the own bar scrolls the list
  V->DoScroll(scLineDown);
  EXPECT_EQ(C->List->TopIndex(), 1);
  C->List->SetTopIndex(5);
  EXPECT_EQ(V->Position(), 5);
  // with redraw off the bars wait until it is back on
  SendMessageA(C->List->Handle(), WM_SETREDRAW, FALSE, 0);
  C->List->Clear();
  EXPECT_TRUE(V->Visible());
  SendMessageA(C->List->Handle(), WM_SETREDRAW, TRUE, 0);
  EXPECT_FALSE(V->Visible());
}

TEST_F(InnerListBoxInContainer, AutomaticDragStartsFromTheContainerAndKeepsASelection) {
  TListHost* C = Host(20, 20, 150, 100);
  for (const char* S : {"one", "two", "three", "four"}) C->List->Items()->Add(S);
  C->List->SetMultiSelect(true);
  C->SetDragMode(dmAutomatic);
  Pump();
  C->List->SetSelected(1, true);
  C->List->SetSelected(2, true);
  auto PressOn = [&](int Index) {
    const TRect R = C->List->ItemRect(Index);
    const TPoint S = C->List->ClientToScreen({R.left + 4, R.top + 2});
    hb->MouseDown(S.x, S.y);
    Pump();
  };
  // a press on a selected item drags the selection as it stands
  PressOn(2);
  EXPECT_TRUE(C->Dragging());
  EXPECT_EQ(C->List->SelCount(), 2);
  EXPECT_EQ(C->List->DragMode(), dmAutomatic);  // restored after the press
  C->EndDrag(false);
  hb->MouseUp(0, 0);
  Pump();
  hb->AdvanceClock(1000);
  // a press elsewhere selects first, then drags
  PressOn(0);
  EXPECT_TRUE(C->Dragging());
  EXPECT_TRUE(C->List->Selected(0));
  C->EndDrag(false);
}

TEST_F(InnerListBoxInContainer, OwnerDrawnSelectedItemGetsTheSelectionColour) {
  TListHost* C = Host(20, 20, 150, 100);
  C->List->SetStyle(lbOwnerDrawFixed);
  C->List->SetItemHeight(18);
  for (const char* S : {"one", "two"}) C->List->Items()->Add(S);
  C->List->SetItemIndex(1);
  Pump();
  UpdateWindow(Form->Handle());
  const TRect R0 = C->List->ItemRect(0), R1 = C->List->ItemRect(1);
  EXPECT_EQ(PixelAt(C->List, R1.right - 3, R1.top + 9), RGBOf(clHighlight));
  EXPECT_EQ(PixelAt(C->List, R0.right - 3, R0.top + 9), RGBOf(C->List->Color()));
}

}  // namespace
