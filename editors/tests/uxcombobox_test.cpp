// The combo box on a headless form: opening and closing by keys, typing and
// the mouse, choosing in the list, Escape keeping the value, Tab with and
// without posting the list item, the form closing while the list is open,
// list sizes by rows, the fixed-list click, the revertable double click,
// Chinese items, and the published properties read from a window
// description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxcombobox.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Feeds simulated keys, mouse input and typed text to combo boxes through the headless backend,
// then checks the text, highlighted index, close reason, sizes and events they end with. The
// fixture's helpers build a combo with four items and pump the message queue after the input,
// because a requested opening is carried out by a queued message. Indexes in the expectations
// follow the item order: 0 北京, 1 上海, 2 广州, 3 深圳, unless a test brings its own items. Expected
// texts pass from UTF-8 through Utf8ToAnsi, the form in which the editors hold them. Several
// looping tests delete their combo at the end of a round, so that the next round starts with no
// list open.
AnsiString ComboGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// A combo whose value is posted only after its list has closed (as the date
// and calculator editors do).
class TLatePostComboProperties : public TuxComboBoxProperties {
  PV_CLASS(TLatePostComboProperties, TuxComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TLatePostComboProperties(TPersistent* O) : TuxComboBoxProperties(O) {}
  // Set by the test after creation, so that one class can show both orders: posting after the
  // close and posting while the list is still up.
  bool Late = true;
  bool PostsValueAfterClose() override { return Late; }
};

class TLatePostCombo : public TuxComboBox {
  PV_CLASS(TLatePostCombo, TuxComboBox)
 public:
  explicit TLatePostCombo(TComponent* O, bool I = false) : TuxComboBox(O, I) {}
  // Makes the combo create its properties as TLatePostComboProperties. The test's static_cast of
  // Properties() to that type depends on this override.
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TLatePostComboProperties::StaticClass(); }
  std::vector<bool> PostedWhileOpen;
  // Samples HasPopupWindow() at the moment of the post. By the time the test gets control back the
  // list is closed in both orders, so the difference has to be recorded here.
  void Posted(TObject*) { PostedWhileOpen.push_back(HasPopupWindow()); }
};

// What the combo's events report.
struct TComboLog : TObject {
  std::vector<AnsiString> Events;
  // Kept apart from Events, so that the recorded order of the popup events can be compared without
  // the reasons in between.
  std::vector<int> Reasons;
  TuxCustomComboBox* Edit = nullptr;
  void InitPopup(TObject*) { Events.push_back("init"); }
  void Popup(TObject*) { Events.push_back("popup"); }
  void CloseUp(TObject*) { Events.push_back("closeup"); }
  void Finalize(TObject*) { Events.push_back("finalize"); }
  void ClosePopup(TObject*, int Reason) { Reasons.push_back(Reason); }
  // The "value " prefix lets a test separate value changes from popup events by looking at the
  // start of the string. Edit has to be set before this runs, which Attach does before it hooks
  // the event.
  void Changed(TObject*) { Events.push_back("value " + VarToStr(Edit->EditValue())); }
  // Hooks this log to the combo's own properties. The handlers hold the log's address and nothing
  // here unhooks them, so the log has to live longer than the combo.
  void Attach(TuxCustomComboBox* E) {
    Edit = E;
    auto* P = E->Properties();
    P->OnInitPopup = TNotifyEvent(this, &TComboLog::InitPopup);
    P->OnPopup = TNotifyEvent(this, &TComboLog::Popup);
    P->OnCloseUp = TNotifyEvent(this, &TComboLog::CloseUp);
    P->OnFinalizePopup = TNotifyEvent(this, &TComboLog::Finalize);
    P->OnClosePopup = TuxEditClosePopupEvent(this, &TComboLog::ClosePopup);
    P->OnEditValueChanged = TNotifyEvent(this, &TComboLog::Changed);
  }
};

class ComboBoxTest : public EditorsTest {
 protected:
  // Outlives the form, whose editors may still report while it goes.
  TComboLog Log;
  void SetUp() override {
    EditorsTest::SetUp();
    // Gives the tests the same starting cursor position, since what is highlighted or hot can
    // depend on where the pointer was left.
    SetCursorPos(0, 0);
  }
  // A combo box with the four cities as items.
  TuxComboBox* NewCombo(int X = 20, int Y = 20, int W = 160, TWinControl* Parent = nullptr) {
    // The parent is also the owner, so a combo that a test doesn't delete goes together with its
    // form.
    auto* E = NewObject<TuxComboBox>(Parent ? static_cast<TComponent*>(Parent) : Form);
    E->SetBounds(X, Y, W, 21);
    E->SetParent(Parent ? Parent : Form);
    TFont F;
    F.SetName(ComboGbk("宋体"));
    // A negative height asks for the character height in pixels, here 12. Naming the font keeps
    // the text metrics from depending on the form's default font.
    F.SetHeight(-12);
    E->GetStyle()->SetFont(&F);
    for (const char* S : {"北京", "上海", "广州", "深圳"}) E->Properties()->Items()->Add(ComboGbk(S));
    Pump();
    return E;
  }
  void Focus(TWinControl* E) {
    E->SetFocus();
    Pump();
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    // Checks that follow a Press see the finished result: the key has been handled and a show
    // message it queued has been read as well.
    hb->Key(Vk, Modifiers);
    Pump();
  }
  void Commit(const char* Utf8) {
    // The backend takes the typed text as UTF-8, so callers pass plain literals here and use
    // ComboGbk just for what they compare with.
    hb->CommitText(Utf8);
    Pump();
  }
  // The screen point of the drop-down button's centre.
  TPoint ButtonPoint(TuxCustomComboBox* E) {
    // Button 0 is the drop-down button a new combo starts with. Its bounds are in the editor's
    // client coordinates, hence the conversion through the editor.
    const TRect& B = E->GetViewInfo()->ButtonsInfo.at(0)->Bounds;
    return E->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  }
  void ClickAt(const TPoint& P) {
    hb->Click(P.x, P.y);
    Pump();
  }
  // The screen point in the middle of a list item.
  TPoint ItemPoint(TuxCustomComboBox* E, int Index) {
    TuxComboBoxListBox* L = E->ListBox();
    // The list sits in its own popup window, so the rectangle is converted through the list and
    // not through the editor. Call this while the list is open, when its place on the screen is
    // settled.
    TRect R = L->ItemRect(Index);
    return L->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
};

// Tries the three toggle keys in turn, each as the opening and the closing key. The value starts
// at item 0, two presses of Down move the highlight to 2, and closing by the toggle key takes item
// 2, 广州, where Escape would have kept the old value.
TEST_F(ComboBoxTest, ToggleKeysOpenAndCloseAndApplyTheHighlightedItem) {
  struct Case {
    unsigned Vk, Modifiers;
    const char* Name;
  } Cases[] = {{VK_F4, 0, "F4"},
               {VK_DOWN, HeadlessBackend::Alt, "Alt+Down"},
               {VK_UP, HeadlessBackend::Alt, "Alt+Up"}};
  for (const Case& C : Cases) {
    TuxComboBox* E = NewCombo();
    // Starts the round with empty lists. The combo of the round before is already deleted, so
    // nothing still reports into the log.
    Log = TComboLog();
    Log.Attach(E);
    // The log is already attached, so this assignment can add a "value" entry ahead of the popup
    // events. That is one reason for the filter further down.
    E->SetEditValue(Variant(ComboGbk("北京")));
    Focus(E);
    Press(C.Vk, C.Modifiers);
    ASSERT_TRUE(E->DroppedDown()) << C.Name;
    EXPECT_TRUE(E->PopupWindow()->IsVisible()) << C.Name;
    EXPECT_EQ(E->ListBox()->ItemIndex(), 0) << C.Name;
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_TRUE(E->DroppedDown()) << C.Name;
    EXPECT_EQ(E->ListBox()->ItemIndex(), 2) << C.Name;
    EXPECT_EQ(E->Text(), ComboGbk("北京")) << "only the highlight moves while open: " << C.Name;
    Press(C.Vk, C.Modifiers);
    EXPECT_FALSE(E->DroppedDown()) << C.Name;
    EXPECT_EQ(E->Text(), ComboGbk("广州")) << C.Name;
    EXPECT_EQ(E->ItemIndex(), 2) << C.Name;
    EXPECT_EQ(E->CloseReason(), pcrToggleKey) << C.Name;
    // An assertion and not an expectation, because the next line reads Reasons[0]. A single entry
    // also shows that closing reported itself once.
    ASSERT_EQ(Log.Reasons.size(), 1u) << C.Name;
    EXPECT_EQ(Log.Reasons[0], int(pcrToggleKey)) << C.Name;
    // Finalize has to come before closeup. The value entries are left out of the comparison, so
    // their place among these four is not fixed by this test.
    std::vector<AnsiString> Expected{"init", "popup", "finalize", "closeup"};
    std::vector<AnsiString> Popups;
    for (const AnsiString& S : Log.Events)
      if (S.rfind("value", 0) != 0) Popups.push_back(S);
    EXPECT_EQ(Popups, Expected) << C.Name;
    delete E;
    Pump();
  }
}

// A list of 100,000 Chinese items opens on the same window each time, shows
// the items' own texts in its visible rows, follows the keys through the
// whole list and takes the item chosen; its width fits the widest item, also
// after the items change.
TEST_F(ComboBoxTest, HundredThousandItemsShowAndSelectTheSameItems) {
  TuxComboBox* E = NewCombo();
  TStrings* Items = E->Properties()->Items();
  // Holds back the change notices until EndUpdate, so that the combo isn't told about 100,000
  // separate additions.
  Items->BeginUpdate();
  Items->Clear();
  for (int I = 0; I < 100000; ++I) Items->Add(ComboGbk("人物") + AnsiString(std::to_string(I)));
  Items->EndUpdate();
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TuxComboBoxListBox* L = E->ListBox();
  // Remembered to prove at the second opening that the same window is still in use. A recreated
  // window would have another handle.
  const HWND ListWindow = L->Handle();
  EXPECT_EQ(L->ItemCount(), 100000);
  // Asks the window itself as well as the list class, so the two counts cannot drift apart
  // unnoticed.
  EXPECT_EQ(SendMessageA(L->Handle(), LB_GETCOUNT, 0, 0), 100000);
  for (int I : {0, 1, 7}) {
    AnsiString S;
    L->GetItemText(I, S);
    EXPECT_EQ(S, Items->Get(I));
  }
  // Measured while the widest texts are the ones with five digits, up to 人物99999. The longer item
  // added later is compared with this width.
  const int Narrow = L->ClientWidth();
  const int Page = E->Properties()->DropDownRows();
  Press(VK_NEXT);
  Press(VK_NEXT);
  // The index reached by two Page Downs is read back and not fixed, so the test doesn't rest on
  // how the first page step counts from an empty highlight. It must be at least one page down.
  const int Chosen = L->ItemIndex();
  EXPECT_GE(Chosen, Page);
  Press(VK_UP);
  EXPECT_EQ(L->ItemIndex(), Chosen - 1);
  Press(VK_RETURN);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Text(), Items->Get(Chosen - 1));
  EXPECT_EQ(E->ItemIndex(), Chosen - 1);

  // the list is not made again for the second opening
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(L->Handle(), ListWindow);
  EXPECT_EQ(L->ItemIndex(), Chosen - 1);
  // The highlight starts at the value, Chosen - 1, so one Up and Enter take Chosen - 2.
  Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(E->Text(), Items->Get(Chosen - 2));

  // a wider item widens the list the next time it opens
  Items->Add(ComboGbk("一个比其余条目都宽得多的人物名字"));
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  // The item was added while the list was closed, so the count and the width both have to be
  // brought up to date by this opening.
  EXPECT_EQ(L->ItemCount(), 100001);
  EXPECT_GT(L->ClientWidth(), Narrow);
  Press(VK_ESCAPE);
  // Escape leaves the value from the second opening, although the items have changed since then.
  EXPECT_EQ(E->Text(), Items->Get(Chosen - 2));
}

TEST_F(ComboBoxTest, EscapeKeepsTheValueAndDoesNotReachTheForm) {
  auto* Cancel = NewObject<TTestButton>(Form);
  // A button with Cancel set answers the form's Escape and puts its ModalResult into the form. The
  // form's result therefore tells whether an Escape got past the combo: 0 if not, mrCancel if it
  // did.
  Cancel->Cancel = true;
  Cancel->ModalResult = mrCancel;
  Cancel->SetBounds(300, 20, 75, 25);
  Cancel->SetParent(Form);
  TuxComboBox* E = NewCombo();
  E->SetEditValue(Variant(ComboGbk("上海")));
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  // Moves the highlight from 1 to 2, so that the checks below can tell a restored highlight from
  // one that never moved.
  Press(VK_DOWN);
  Press(VK_ESCAPE);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrCancel);
  EXPECT_EQ(E->Text(), ComboGbk("上海"));
  EXPECT_EQ(VarToStr(E->EditValue()), ComboGbk("上海"));
  EXPECT_EQ(E->ListBox()->ItemIndex(), 1) << "the highlight returns to the value";
  EXPECT_EQ(Form->ModalResult(), 0) << "the Escape that closed the list is not the form's";
  // With the list closed and nothing changed, Escape is the form's again.
  Press(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

// No value is set, so no item is highlighted when the list opens. The first Down goes to item 0
// and the second to item 1, 上海, unlike a combo with a value, where the first Down already leaves
// that value's item.
TEST_F(ComboBoxTest, EnterAcceptsTheHighlightedItemAndFiresChangeOnce) {
  TuxComboBox* E = NewCombo();
  Log.Attach(E);
  Focus(E);
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrAccept);
  EXPECT_EQ(E->Text(), ComboGbk("上海"));
  EXPECT_TRUE(E->Modified());
  int Values = 0;
  // The comparison adds 1 for an entry that starts with "value" and 0 for the others, so Values
  // counts the change events.
  for (const AnsiString& S : Log.Events) Values += S.rfind("value", 0) == 0;
  EXPECT_EQ(Values, 1);
}

TEST_F(ComboBoxTest, TypingOpensTheListOnlyWithImmediateDropDown) {
  for (bool Immediate : {true, false}) {
    TuxComboBox* E = NewCombo();
    E->Properties()->SetImmediateDropDown(Immediate);
    Focus(E);
    // One character is enough, since 深圳 is the one item that starts with it. The text is completed
    // in both rounds; the setting decides just whether the list opens too.
    Commit("深");
    EXPECT_EQ(E->DroppedDown(), Immediate);
    EXPECT_EQ(E->Text(), ComboGbk("深圳")) << "completed from the items";
    if (Immediate) {
      EXPECT_EQ(E->ListBox()->ItemIndex(), 3) << "the list follows the completion";
      Press(VK_RETURN);
      EXPECT_FALSE(E->DroppedDown());
      EXPECT_EQ(VarToStr(E->EditValue()), ComboGbk("深圳"));
    }
    delete E;
    Pump();
  }
}

// While the list is open, a press on the button closes it as a click outside the list would, with
// pcrOther and not with pcrToggleKey. The same press must not then count as a request to open.
TEST_F(ComboBoxTest, ButtonClickOpensAndASecondClickCloses) {
  TuxComboBox* E = NewCombo();
  Log.Attach(E);
  Focus(E);
  ClickAt(ButtonPoint(E));
  ASSERT_TRUE(E->DroppedDown());
  ClickAt(ButtonPoint(E));
  EXPECT_FALSE(E->DroppedDown()) << "the click that closes the list does not reopen it";
  EXPECT_EQ(E->CloseReason(), pcrOther);
  // Moving away and clicking again opens it once more.
  hb->MouseMove(10, 10);
  Pump();
  ClickAt(ButtonPoint(E));
  EXPECT_TRUE(E->DroppedDown());
  // Closing takes effect at once, so the next check needs no Pump. Opening is different: it waits
  // for a message.
  E->SetDroppedDown(false);
  EXPECT_FALSE(E->DroppedDown());
  // Two requests before the show message is read show the list once.
  Log.Events.clear();
  E->SetDroppedDown(true);
  // The request is queued but the list is not yet up. The two further requests below arrive in
  // this state, and the single popup event shows that they were folded into the first one.
  EXPECT_TRUE(E->IsShowPending());
  E->SetDroppedDown(true);
  E->DropDown();  // even a direct call does not add a second show
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  int Popups = 0;
  for (const AnsiString& S : Log.Events) Popups += S == "popup";
  EXPECT_EQ(Popups, 1);
}

TEST_F(ComboBoxTest, ClickingAListItemChoosesItAndClosesTheList) {
  TuxComboBox* E = NewCombo();
  Log.Attach(E);
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TPoint P = ItemPoint(E, 3);
  hb->MouseMove(P.x, P.y);
  Pump();
  // The second move is one pixel down and still inside item 3. It gives the list a move of its own
  // after the pointer has arrived.
  hb->MouseMove(P.x, P.y + 1);
  Pump();
  EXPECT_EQ(E->ListBox()->ItemIndex(), 3) << "the item under the mouse is highlighted";
  ClickAt(P);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrAccept);
  EXPECT_EQ(E->Text(), ComboGbk("深圳"));
  EXPECT_EQ(E->ItemIndex(), 3);
  // The click lands in another window, the popup, so keeping the focus in the editor is something
  // the list has to take care of.
  EXPECT_TRUE(E->Focused()) << "the editor keeps the focus";
}

// The highlight goes from 0 to 1 before Tab. With posting off, the list closes with pcrOther and
// the value stays 北京; with posting on, it closes with pcrTab and the value becomes 上海. The focus
// moves to the next control in both rounds.
TEST_F(ComboBoxTest, TabPostsTheListItemOnlyWithPostPopupValueOnTab) {
  for (bool Post : {false, true}) {
    TuxComboBox* E = NewCombo();
    // Created after E, so it follows E in the tab order and is where Tab has to lead.
    TuxComboBox* Next = NewCombo(20, 60);
    E->Properties()->SetPostPopupValueOnTab(Post);
    E->SetEditValue(Variant(ComboGbk("北京")));
    Focus(E);
    Press(VK_F4);
    Press(VK_DOWN);
    Press(VK_TAB);
    EXPECT_FALSE(E->DroppedDown()) << Post;
    EXPECT_TRUE(Next->Focused()) << Post;
    EXPECT_EQ(E->CloseReason(), Post ? pcrTab : pcrOther);
    EXPECT_EQ(VarToStr(E->EditValue()), ComboGbk(Post ? "上海" : "北京")) << Post;
    delete Next;
    delete E;
    Pump();
  }
}

// Covers three ways for an editor to go: with its form while the list is up, with its form after
// hiding has closed the list, and alone while a show request is still waiting.
TEST_F(ComboBoxTest, FreeingTheFormWhileTheListIsOpenLeavesNothingBehind) {
  for (bool HideFirst : {true, false}) {
    // A form of its own, without an owner, so that the test can delete it together with the combo
    // inside while the fixture's form stays.
    auto* F = new TForm(nullptr, 0);
    F->SetBounds(50, 50, 300, 200);
    F->Show();
    Pump();
    TuxComboBox* E = NewCombo(10, 10, 160, F);
    Focus(E);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    // The handle is copied now because the combo and its popup object no longer exist when
    // IsWindow is asked.
    HWND Popup = E->PopupWindow()->Handle();
    if (HideFirst) {
      F->Hide();
      Pump();
      EXPECT_FALSE(E->DroppedDown()) << "hiding the form closes the list";
    }
    delete F;
    Pump();
    EXPECT_FALSE(IsWindow(Popup));
    // The list of shown popups is shared by the editors. An entry left in it would refer to a
    // window that is gone and would reach into later tests.
    EXPECT_TRUE(uxShownPopupWindows().empty());
  }
  // A show message still queued when the editor goes is dropped with it.
  TuxComboBox* E = NewCombo();
  // Not followed by a Pump on purpose: the show message has to be still in the queue when the
  // editor is deleted.
  E->SetDroppedDown(true);
  delete E;
  Pump();
  EXPECT_TRUE(uxShownPopupWindows().empty());
}

// The list shows the smaller of the item count and the row limit, and gets a scroll bar when items
// are left over. With rows of 16 pixels, 3 items and 8 rows give 48 pixels and no bar, while 10
// items and 4 rows give 64 pixels and a bar.
TEST_F(ComboBoxTest, ListHeightFollowsItemsAndDropDownRows) {
  struct Case {
    int Items, Rows;
    int ShownRows;
    bool VScroll;
  } Cases[] = {{3, 8, 3, false}, {10, 8, 8, true}, {10, 4, 4, true}, {1, 8, 1, false}};
  for (const Case& C : Cases) {
    TuxComboBox* E = NewCombo();
    E->Properties()->Items()->Clear();
    for (int I = 0; I < C.Items; ++I) E->Properties()->Items()->Add(ComboGbk("章节") + IntToStr(I));
    E->Properties()->SetDropDownRows(C.Rows);
    // A fixed row height makes the expected list height an exact product, whatever the font
    // measures.
    E->Properties()->SetItemHeight(16);
    Focus(E);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    TuxComboBoxListBox* L = E->ListBox();
    EXPECT_EQ(L->Height(), 16 * C.ShownRows) << C.Items << "/" << C.Rows;
    bool V = (GetWindowLongA(L->Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
    EXPECT_EQ(V, C.VScroll) << C.Items << "/" << C.Rows;
    EXPECT_GE(E->PopupWindow()->Width(), E->Width()) << "at least as wide as the editor";
    delete E;
    Pump();
  }
}

// A sizeable list keeps to whole rows. Growth is rounded down and shrinking is rounded up, so a
// small movement of the grip in either direction leaves the height as it was.
TEST_F(ComboBoxTest, EnlargingASizeableListByLessThanARowKeepsItsHeight) {
  TuxComboBox* E = NewCombo();
  for (int I = 0; I < 20; ++I) E->Properties()->Items()->Add(IntToStr(I));
  E->Properties()->SetItemHeight(16);
  E->Properties()->SetDropDownSizeable(true);
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TuxComboBoxListBox* L = E->ListBox();
  const int H = L->Height();
  ASSERT_EQ(H % 16, 0);
  // CanResizeVisualArea takes the wanted size by reference and corrects it in place. The second
  // argument is the greatest height there is room for; with 0 no limit is applied in these calls.
  TSize S{L->Width(), H + 10};
  EXPECT_TRUE(E->CanResizeVisualArea(S, 0));
  EXPECT_EQ(S.cy, H) << "a few pixels less than a row round down";
  S = TSize{L->Width(), H + 20};
  E->CanResizeVisualArea(S, 0);
  EXPECT_EQ(S.cy, H + 16) << "a whole row more is taken";
  S = TSize{L->Width(), H - 10};
  E->CanResizeVisualArea(S, 0);
  EXPECT_EQ(S.cy, H) << "shrinking rounds up";
  // Without a limit, 40 pixels more would round down to two rows, H + 32. That is above the limit
  // of H + 20, so one row, H + 16, remains.
  S = TSize{L->Width(), H + 40};
  E->CanResizeVisualArea(S, H + 20);
  EXPECT_EQ(S.cy, H + 16) << "never above the room there is";
}

TEST_F(ComboBoxTest, FixedListOpensOnAClickInTheTextOfAFocusedCombo) {
  TuxComboBox* E = NewCombo();
  E->Properties()->SetDropDownListStyle(lsFixedList);
  // A point well inside the text part of a 160 by 21 editor, left of the button.
  TPoint Text = E->ClientToScreen(TPoint{20, 10});
  ClickAt(Text);
  Focus(E);
  // The first click may or may not have opened the list, as the combo had no focus yet. Closing it
  // here makes the next click start from a focused combo with a closed list, the case under test.
  if (E->DroppedDown()) E->SetDroppedDown(false);
  Pump();
  ClickAt(Text);
  EXPECT_TRUE(E->DroppedDown());
  // The free-text style does not open on a text click.
  E->SetDroppedDown(false);
  E->Properties()->SetDropDownListStyle(lsEditList);
  hb->MouseMove(0, 0);
  Pump();
  ClickAt(Text);
  EXPECT_FALSE(E->DroppedDown());
}

// A double click takes the item after the current one and wraps at the end: from 深圳 at index 3 to
// 北京 at 0, then to 上海 at 1.
TEST_F(ComboBoxTest, RevertableDoubleClickCyclesToTheFirstItem) {
  TuxComboBox* E = NewCombo();
  E->Properties()->SetRevertable(true);
  E->SetEditValue(Variant(ComboGbk("深圳")));
  Focus(E);
  TPoint Text = E->ClientToScreen(TPoint{20, 10});
  hb->DoubleClick(Text.x, Text.y);
  Pump();
  EXPECT_EQ(E->Text(), ComboGbk("北京"));
  EXPECT_EQ(E->ItemIndex(), 0);
  hb->DoubleClick(Text.x, Text.y);
  Pump();
  EXPECT_EQ(E->Text(), ComboGbk("上海"));
  // Not revertable: a double click leaves the value.
  E->Properties()->SetRevertable(false);
  hb->DoubleClick(Text.x, Text.y);
  Pump();
  EXPECT_EQ(E->Text(), ComboGbk("上海"));
}

TEST_F(ComboBoxTest, PropertySettersKeepTheirBounds) {
  TuxComboBoxProperties* P = NewCombo()->Properties();
  // A good value first, so that the two rejected calls can be seen to leave 5 in place and not to
  // fall back to some default.
  P->SetDropDownRows(5);
  P->SetDropDownRows(0);
  P->SetDropDownRows(-3);
  EXPECT_EQ(P->DropDownRows(), 5) << "only positive rows are taken";
  // A negative minimum becomes 0, where a row count that is not positive is ignored. The two
  // setters treat bad input differently.
  P->SetPopupMinWidth(-5);
  EXPECT_EQ(P->PopupMinWidth(), 0);
  // Width 0 stands for automatic, so the minimum set next must not turn it into 100.
  P->SetPopupWidth(0);
  P->SetPopupMinWidth(100);
  EXPECT_EQ(P->PopupWidth(), 0) << "an automatic width stays automatic";
  // 50 is below the minimum of 100, so 100 is stored. DropDownWidth and PopupWidth read the same
  // setting.
  P->SetPopupWidth(50);
  EXPECT_EQ(P->PopupWidth(), 100);
  EXPECT_EQ(P->DropDownWidth(), 100);
  struct Case {
    TAlignment A;
    // PopupAlignment and PopupHorzAlignment are two views of one setting: left is near, right is
    // far. The loop sets it through one and reads it through both.
    TuxPopupAlignment H;
  } Cases[] = {{taLeftJustify, palNear}, {taRightJustify, palFar}, {taCenter, palCenter}};
  for (const Case& C : Cases) {
    P->SetPopupAlignment(C.A);
    EXPECT_EQ(P->PopupHorzAlignment(), C.H);
    EXPECT_EQ(P->PopupAlignment(), C.A);
  }
  // The list style decides two things at once: how the text may be edited, and whether a click in
  // the text opens the list. Just the fixed list, whose text can't be typed into, opens that way.
  struct StyleCase {
    TuxEditDropDownListStyle S;
    TuxTextEditingStyle E;
    bool TextClick;
  } Styles[] = {{lsEditList, tesFreeText, false}, {lsEditFixedList, tesEditList, false},
                {lsFixedList, tesFixedList, true}};
  for (const StyleCase& C : Styles) {
    P->SetDropDownListStyle(C.S);
    EXPECT_EQ(P->GetEditingStyle(), C.E);
    EXPECT_EQ(P->DropDownOnTextClick(), C.TextClick);
  }
}

TEST_F(ComboBoxTest, AGlyphMakesTheDropDownButtonAGlyphButton) {
  TuxComboBoxProperties* P = NewCombo()->Properties();
  ASSERT_EQ(P->Buttons()->Count(), 1);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  TBitmap G;
  G.SetSize(8, 8);
  P->SetButtonGlyph(&G);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkGlyph);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Glyph()->Width(), 8);
  P->SetButtonGlyph(nullptr);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown) << "an empty glyph gives the arrow back";
  // Moving the glyph to another button takes it off the first.
  P->Buttons()->Add()->SetKind(bkEllipsis);
  // Goes to button 0 first, as the glyph index hasn't been changed yet. The next call moves it to
  // button 1, which changes from bkEllipsis to bkGlyph, while button 0 gets its arrow back.
  P->SetButtonGlyph(&G);
  P->SetGlyphButtonIndex(1);
  EXPECT_EQ(P->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(P->Buttons()->GetItem(1)->Kind(), bkGlyph);
}

// Initialization counts as done when OnInitPopup has returned normally. If it throws,
// IsPopupInitialized stays false, so the next DropDown calls the event again, which makes two
// calls.
TEST_F(ComboBoxTest, AnExceptionInInitPopupLeavesItClosedAndTheNextOpeningRetries) {
  TuxComboBox* E = NewCombo();
  struct TThrower : TObject {
    int Calls = 0;
    void Init(TObject*) {
      if (++Calls == 1) throw Exception("no list now");
    }
  } T;
  E->Properties()->OnInitPopup = TNotifyEvent(&T, &TThrower::Init);
  Focus(E);
  // DropDown runs the event before it returns, so the exception comes straight to this caller and
  // needs no Pump to appear.
  EXPECT_THROW(E->DropDown(), Exception);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_FALSE(E->IsPopupInitialized());
  E->DropDown();
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(T.Calls, 2);
}

TEST_F(ComboBoxTest, DraggingFromTheButtonIntoTheListChoosesWhereTheMouseIsReleased) {
  TuxComboBox* E = NewCombo();
  Focus(E);
  TPoint B = ButtonPoint(E);
  // The press alone opens the list. The button is not released until the pointer is over the item,
  // so the whole gesture is one drag from one window into another.
  hb->MouseDown(B.x, B.y);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TPoint I = ItemPoint(E, 2);
  for (int Step = 1; Step <= 4; ++Step) {
    hb->MouseMove(B.x + (I.x - B.x) * Step / 4, B.y + (I.y - B.y) * Step / 4);
    Pump();
  }
  EXPECT_EQ(E->ListBox()->ItemIndex(), 2) << "the list tracks the dragged mouse";
  hb->MouseUp(I.x, I.y);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Text(), ComboGbk("广州"));
  EXPECT_EQ(E->CloseReason(), pcrAccept);
}

TEST_F(ComboBoxTest, OwnerMeasuredAndDrawnItems) {
  struct TOwner : TObject {
    std::vector<int> Drawn;
    // Item 1 is made higher than the others, so that a list which used one height for its rows
    // would give a wrong total. The four items come to 18 + 30 + 18 + 18 = 84 pixels.
    void Measure(TuxCustomComboBox*, int Index, TuxCanvas*, int& Height) { Height = Index == 1 ? 30 : 18; }
    void Draw(TuxCustomComboBox*, TuxCanvas* C, int Index, const TRect& R, TOwnerDrawState) {
      Drawn.push_back(Index);
      C->FillRect(R, clRed);
    }
  } Owner;
  TuxComboBox* E = NewCombo();
  E->Properties()->OnMeasureItem = TuxEditMeasureItemEvent(&Owner, &TOwner::Measure);
  E->Properties()->OnDrawItem = TuxEditDrawItemEvent(&Owner, &TOwner::Draw);
  EXPECT_TRUE(E->IsOwnerDrawn());
  EXPECT_TRUE(E->IsOwnerMeasured());
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TuxComboBoxListBox* L = E->ListBox();
  // Rows of different heights need the variable owner-drawn style; the fixed one has a single
  // height for the whole list.
  EXPECT_EQ(L->Style(), lbOwnerDrawVariable);
  EXPECT_EQ(L->ItemRect(1).bottom - L->ItemRect(1).top, 30);
  EXPECT_EQ(L->GetItemsHeight(4, 0), 18 + 30 + 18 + 18);
  EXPECT_EQ(L->Height(), 18 + 30 + 18 + 18) << "the list is as high as its measured rows";
  L->Repaint();
  Pump();
  // Item 3 is the last row. It is drawn without scrolling, which fits a list as high as its four
  // measured rows together.
  EXPECT_NE(std::find(Owner.Drawn.begin(), Owner.Drawn.end(), 3), Owner.Drawn.end());
  TPoint P = ItemPoint(E, 3);
  EXPECT_EQ(PixelAt(L, L->ScreenToClient(P).x, L->ScreenToClient(P).y), RGBOf(clRed));
  E->SetDroppedDown(false);
  Pump();
  // Owner is a local and goes at the end of this test, before the form and its combo, so the
  // handlers are taken off while it still exists.
  E->Properties()->OnMeasureItem = nullptr;
  E->Properties()->OnDrawItem = nullptr;
}

TEST_F(ComboBoxTest, KeepDropButtonPressedShowsTheButtonDownWhileOpen) {
  for (bool Keep : {false, true}) {
    TuxComboBox* E = NewCombo();
    E->Properties()->SetKeepDropButtonPressed(Keep);
    Focus(E);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    // The comparison with 2 gives a bool that has to equal Keep: the button is in that state while
    // the list is open if Keep is set, and is not otherwise. After the close it must be out of
    // that state in both rounds.
    EXPECT_EQ(E->GetViewInfo()->ButtonsInfo.at(0)->State == 2, Keep) << Keep;
    Press(VK_F4);
    EXPECT_NE(E->GetViewInfo()->ButtonsInfo.at(0)->State, 2) << Keep;
    delete E;
    Pump();
  }
}

TEST_F(ComboBoxTest, AFocusedFixedListShowsItsTextHighlightedOnlyWhileClosed) {
  TuxComboBox* E = NewCombo();
  E->Properties()->SetDropDownListStyle(lsFixedList);
  E->SetEditValue(Variant(ComboGbk("上海")));
  auto* VI = static_cast<TuxCustomTextEditViewInfo*>(E->GetViewInfo());
  // Brings the view info up to date before the flag is read. After opening by F4 no such call is
  // made, so opening has to refresh the view info itself.
  E->CalculateAtCursor();
  EXPECT_FALSE(VI->TextHighlighted) << "not focused";
  Focus(E);
  E->CalculateAtCursor();
  EXPECT_TRUE(VI->TextHighlighted);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_FALSE(VI->TextHighlighted) << "open";
  EXPECT_TRUE(VI->PopupOpen);
}

TEST_F(ComboBoxTest, PastingWithImmediateDropDownOpensTheList) {
  TuxComboBox* E = NewCombo();
  Focus(E);
  ASSERT_TRUE(PvSetClipboardText(nullptr, ComboGbk("广州")));
  // Goes through the paste key and not through typed text, so it shows that a paste also completes
  // the lookup and opens the list. The setting itself isn't touched, so the test relies on
  // immediate drop-down being on in a new combo.
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(E->Text(), ComboGbk("广州"));
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(E->ListBox()->ItemIndex(), 2) << "the list follows the pasted item";
}

TEST_F(ComboBoxTest, TheWheelOverAnOpenListScrollsIt) {
  TuxComboBox* E = NewCombo();
  for (int I = 0; I < 30; ++I) E->Properties()->Items()->Add(IntToStr(I));
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TuxComboBoxListBox* L = E->ListBox();
  EXPECT_EQ(L->TopIndex(), 0);
  TPoint P = E->ClientToScreen(TPoint{20, 10});
  // A delta of 120 is one notch, and the minus turns the wheel towards the user, which scrolls
  // down. The pointer is over the editor's text and not over the list, so the editor has to pass
  // the wheel on.
  hb->Wheel(P.x, P.y, -120);
  Pump();
  EXPECT_GT(L->TopIndex(), 0);
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(E->Text(), "") << "the wheel moves the list, not the value";
}

TEST_F(ComboBoxTest, AUserSizedListKeepsItsSizeForTheNextOpening) {
  TuxComboBox* E = NewCombo();
  for (int I = 0; I < 20; ++I) E->Properties()->Items()->Add(IntToStr(I));
  E->Properties()->SetItemHeight(16);
  E->Properties()->SetDropDownSizeable(true);
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  TuxCustomEditPopupWindow* W = E->PopupWindow();
  ASSERT_TRUE(W->SysPanelStyle()) << "a sizeable list shows its grip";
  const int OldW = W->Width(), OldH = W->Height();
  TRect G = W->GetViewInfo()->SizeGripRect;
  TPoint From = W->ClientToScreen(TPoint{(G.left + G.right) / 2, (G.top + G.bottom) / 2});
  // Outwards from the grip's corner.
  const int DX = uxIsLeftGripCorner(W->GetViewInfo()->SizeGripCorner) ? -20 : 20;
  hb->MouseDown(From.x, From.y);
  Pump();
  // 40 pixels down is more than two rows of 16, so the height still grows after it has been
  // rounded to whole rows.
  hb->MouseMove(From.x + DX, From.y + 40);
  Pump();
  hb->MouseUp(From.x + DX, From.y + 40);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_GT(W->Width(), OldW);
  EXPECT_GT(W->Height(), OldH);
  const int NewW = W->Width(), NewH = W->Height();
  // Escape gives up the choice in the list but not the new size, which is stored in the properties
  // as the list closes.
  Press(VK_ESCAPE);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Properties()->DropDownWidth(), NewW);
  EXPECT_EQ(E->Properties()->PopupHeight(), NewH);
  Press(VK_F4);
  EXPECT_EQ(W->Width(), NewW);
  EXPECT_EQ(W->Height(), NewH);
  // Forgetting the height makes it automatic again.
  Press(VK_F4);
  // Called after the F4 above has closed the list, as closing is the moment at which a size is
  // stored. Height 0 stands for automatic.
  E->ResetPopupHeight();
  EXPECT_EQ(E->Properties()->PopupHeight(), 0);
}

TEST_F(ComboBoxTest, AssignCopiesTheSettingsButNotTheFinalizeEvent) {
  TuxComboBox* E = NewCombo();
  TuxComboBoxProperties* P = E->Properties();
  // Hooks the finalize event on the source too. Without a handler there, its absence in the copy
  // would prove nothing.
  Log.Attach(E);
  P->SetDropDownListStyle(lsEditFixedList);
  P->SetDropDownRows(3);
  P->SetRevertable(true);
  P->SetPopupSizeable(true);
  P->SetPopupMinWidth(90);
  P->SetPopupWidth(120);
  P->SetPostPopupValueOnTab(true);
  P->SetImmediatePopup(true);
  // Has no owner, so the test deletes it itself.
  auto* Copy = NewObject<TuxComboBoxProperties>(nullptr);
  Copy->Assign(P);
  EXPECT_EQ(Copy->DropDownListStyle(), lsEditFixedList);
  EXPECT_EQ(Copy->DropDownRows(), 3);
  EXPECT_TRUE(Copy->Revertable());
  EXPECT_TRUE(Copy->PopupSizeable());
  EXPECT_EQ(Copy->PopupMinWidth(), 90);
  EXPECT_EQ(Copy->PopupWidth(), 120);
  EXPECT_TRUE(Copy->PostPopupValueOnTab());
  EXPECT_TRUE(Copy->ImmediatePopup());
  EXPECT_EQ(Copy->Items()->Count(), 4);
  EXPECT_TRUE(bool(Copy->OnPopup));
  EXPECT_TRUE(bool(Copy->OnCloseUp));
  EXPECT_FALSE(bool(Copy->OnFinalizePopup));
  delete Copy;
}

// Down highlights item 0, 北京, and Enter takes it in both rounds. With Late set, the post event
// finds no popup window; with Late off, the post comes while the window is still there. The value
// and the single post are the same either way.
TEST_F(ComboBoxTest, AValuePostedAfterCloseWaitsForTheListToClose) {
  for (bool Late : {true, false}) {
    auto* E = NewObject<TLatePostCombo>(Form, true);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(Form);
    for (const char* S : {"北京", "上海", "广州"}) E->Properties()->Items()->Add(ComboGbk(S));
    static_cast<TLatePostComboProperties*>(E->Properties())->Late = Late;
    // Choosing an item posts the value by itself, so the post can be placed against the closing of
    // the list without waiting for the editor to lose the focus.
    E->Properties()->SetImmediatePost(true);
    E->OnPostEditValue = TNotifyEvent(E, &TLatePostCombo::Posted);
    // Filled in by Activate through the reference. The test owns it and deletes it after the
    // editor.
    TuxCustomEditData* Data = nullptr;
    E->Activate(Data);
    Pump();
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown()) << Late;
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(E->DroppedDown()) << Late;
    EXPECT_EQ(VarToStr(E->EditValue()), ComboGbk("北京")) << Late;
    ASSERT_EQ(E->PostedWhileOpen.size(), 1u) << Late;
    EXPECT_EQ(E->PostedWhileOpen[0], !Late) << Late;
    delete E;
    delete Data;
    Pump();
  }
}

TEST_F(ComboBoxTest, PopupEventsFireForTheOwnAndTheRepositoryItemsProperties) {
  TuxComboBox* E = NewCombo();
  // The item belongs to the default repository, which outlives this test, so it is deleted at the
  // end.
  auto* Item = static_cast<TuxEditRepositoryComboBoxItem*>(
      uxGetDefaultEditRepository()->CreateItem(TuxEditRepositoryComboBoxItem::StaticClass()));
  auto* IP = static_cast<TuxComboBoxProperties*>(Item->Properties());
  for (const char* S : {"甲", "乙"}) IP->Items()->Add(ComboGbk(S));
  struct TWho : TObject {
    std::vector<AnsiString> Order;
    void Own(TObject*) { Order.push_back("own"); }
    void Repo(TObject*) { Order.push_back("repository"); }
  } Who;
  // Handlers are set on both property objects. The repository item's settings are in effect, yet
  // the combo's own OnPopup still fires, and fires first.
  E->Properties()->OnPopup = TNotifyEvent(&Who, &TWho::Own);
  IP->OnPopup = TNotifyEvent(&Who, &TWho::Repo);
  E->SetRepositoryItem(Item);
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(Who.Order, (std::vector<AnsiString>{"own", "repository"}));
  // The combo's own properties still hold the four cities. Two rows show that the list was filled
  // from the repository item.
  EXPECT_EQ(E->ListBox()->ItemCount(), 2) << "the list shows the items in effect";
  Press(VK_DOWN);  // onto the first item
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(E->Text(), ComboGbk("乙"));
  // Detaches the combo before the item is deleted, so that it goes back to its own properties
  // first.
  E->SetRepositoryItem(nullptr);
  delete Item;
}

// The items stand in an ordinary literal between two raw ones, because a raw literal would leave
// the \x escapes as plain characters. The escapes give the bytes in the ANSI code page,
// independent of this source's own encoding.
const char* const kComboFormText = R"(object ComboForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Combo1: TuxComboBox
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.DropDownListStyle = lsFixedList
    Properties.DropDownRows = 5
    Properties.ImmediateDropDown = False
    Properties.PopupAlignment = taRightJustify
    Properties.Revertable = True
)" "    Properties.Items.Strings = (\n      '\xB5\xDA\xD2\xBB\xD5\xC2'\n      '\xB5\xDA\xB6\xFE\xD5\xC2')\n"
                                   R"(    ItemIndex = 1
    TabOrder = 0
  end
end
)";

TEST_F(ComboBoxTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kComboFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxComboBox*>(F->FindComponent("Combo1"));
  ASSERT_NE(E, nullptr);
  TuxComboBoxProperties* P = E->Properties();
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_EQ(P->DropDownRows(), 5);
  EXPECT_FALSE(P->ImmediateDropDown());
  EXPECT_EQ(P->PopupAlignment(), taRightJustify);
  EXPECT_TRUE(P->Revertable());
  ASSERT_EQ(P->Items()->Count(), 2);
  EXPECT_EQ(P->Items()->Strings(1), ComboGbk("第二章"));
  // The index comes after the items in the description, so item 1 already exists when the index is
  // read, and the value follows from it.
  EXPECT_EQ(E->ItemIndex(), 1);
  EXPECT_EQ(VarToStr(E->EditValue()), ComboGbk("第二章"));
  F->Show();
  EXPECT_EQ(E->Text(), ComboGbk("第二章"));
  F->Hide();
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.DropDownRows = 5"), AnsiString::npos) << Out;
  EXPECT_EQ(Out.find("Properties.DropDownWidth"), AnsiString::npos) << "defaults are not written";
  EXPECT_EQ(Out.find("Properties.Buttons"), AnsiString::npos) << "nor the drop-down button";
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  E = dynamic_cast<TuxComboBox*>(F->FindComponent("Combo1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->Items()->Strings(0), ComboGbk("第一章"));
  // Reading the written text and writing it again has to give the same text, so nothing is lost or
  // added on the way.
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(ComboBoxTest, RegisteredKindAndRepositoryItem) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxComboBoxProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "ComboBox");
  auto* Item = uxGetDefaultEditRepository()->CreateItem(TuxEditRepositoryComboBoxItem::StaticClass());
  EXPECT_NE(dynamic_cast<TuxComboBoxProperties*>(Item->Properties()), nullptr);
  // The filter editor is a free-text combo that does not open by typing.
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxComboBoxProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxComboBox::StaticClass());
  auto* Source = NewObject<TuxComboBoxProperties>(nullptr);
  // These settings are given values other than the expected ones, so the checks below show that
  // GetFilterEdit resets them. The item list is the part that has to come through.
  Source->SetDropDownListStyle(lsFixedList);
  Source->SetDropDownRows(3);
  Source->SetRevertable(true);
  Source->SetPopupAlignment(taCenter);
  Source->Items()->Add(ComboGbk("甲"));
  std::unique_ptr<TuxCustomEdit> E(GetFilterEdit(H, Source));
  auto* P = static_cast<TuxCustomComboBoxProperties*>(E->GetActiveProperties());
  EXPECT_EQ(P->DropDownListStyle(), lsEditList);
  EXPECT_EQ(P->DropDownRows(), 8);
  EXPECT_FALSE(P->Revertable());
  EXPECT_FALSE(P->ImmediateDropDown());
  EXPECT_EQ(P->PopupAlignment(), taLeftJustify);
  EXPECT_EQ(P->Items()->Count(), 1) << "the items stay";
  delete Source;
}

TEST_F(ComboBoxTest, AnOwnerDrawnFixedListPaintsTheChosenItemInTheEditor) {
  struct TPainter : TObject {
    std::vector<int> Indexes;
    void Draw(TuxCustomComboBox*, TuxCanvas* C, int Index, const TRect& R, TOwnerDrawState State) {
      Indexes.push_back(Index);
      // The state tells the handler where it paints: lime in the editor itself, red in a list row.
      // The lime pixel below therefore proves that the editor, and not the list, was painted by
      // the handler.
      C->FillRect(R, State.Contains(odComboBoxEdit) ? clLime : clRed);
    }
  } Painter;
  TuxComboBox* E = NewCombo();
  E->Properties()->SetDropDownListStyle(lsFixedList);
  E->Properties()->OnDrawItem = TuxEditDrawItemEvent(&Painter, &TPainter::Draw);
  E->SetItemIndex(2);
  E->Repaint();
  Pump();
  auto* VI = static_cast<TuxCustomComboBoxViewInfo*>(E->GetViewInfo());
  EXPECT_EQ(VI->ItemIndex, 2);
  EXPECT_TRUE(VI->OwnerDraw);
  ASSERT_FALSE(Painter.Indexes.empty());
  // The editor may have been painted before with another item, so the last call is the one
  // compared.
  EXPECT_EQ(Painter.Indexes.back(), 2);
  const TRect& T = VI->TextRect;
  EXPECT_EQ(PixelAt(E, (T.left + T.right) / 2, (T.top + T.bottom) / 2), RGBOf(clLime));
  E->Properties()->OnDrawItem = nullptr;
}

}  // namespace

TEST_F(ComboBoxTest, AnOpenInPlaceListKeepsItsNavigationKeysFromTheContainer) {
  // The second argument makes it an in-place editor, the kind that sits inside a container.
  // NewCombo leaves it out, and the stand-alone combo at the end follows a different rule.
  auto* E = NewObject<TuxComboBox>(Form, true);
  E->SetBounds(20, 20, 160, 21);
  E->SetParent(Form);
  E->Properties()->Items()->Add(ComboGbk("北京"));
  Pump();
  struct Case {
    Word Key;
    TShiftState Shift;
    // The answer expected with the list open; with it closed the answer is false for the whole
    // table. Escape, Enter, Ctrl+A and Alt+F4 are kept when open. Plain 'A' and space are not, nor
    // is VK_DOWN, whose code 0x28 lies above the space character, 0x20, and could be taken for a
    // character.
    bool WhenOpen;
  } Cases[] = {{VK_ESCAPE, {}, true},         {VK_RETURN, {}, true},
               {'A', TShiftState() << ssCtrl, true}, {VK_F4, TShiftState() << ssAlt, true},
               {'A', {}, false},              {' ', {}, false},
               {VK_DOWN, {}, false}};  // a key code inside the character range
  for (const Case& K : Cases) EXPECT_FALSE(E->IsClickKey(K.Key, K.Shift)) << "closed, key " << K.Key;
  E->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  for (const Case& K : Cases) EXPECT_EQ(E->IsClickKey(K.Key, K.Shift), K.WhenOpen) << "open, key " << K.Key;
  E->SetDroppedDown(false);
  Pump();
  // A stand-alone editor keeps the base rule whether open or not.
  TuxComboBox* S = NewCombo(20, 60);
  S->SetDroppedDown(true);
  Pump();
  EXPECT_FALSE(S->IsClickKey(VK_ESCAPE, {}));
  S->SetDroppedDown(false);
  Pump();
}

namespace {

// Frees the editor that reports the event.
struct TFreer : TObject {
  int Calls = 0;
  // Runs inside the editor's own call: when it returns, the code that fired the event is working
  // for an object that is gone and must not touch its fields.
  void Free(TObject* Sender) {
    ++Calls;
    delete Sender;
  }
};

}  // namespace

// An editor freed inside its own OnPopup or OnCloseUp does not take the
// program down, however the list was opened or closed.
TEST_F(ComboBoxTest, AnEditorFreedInItsOwnPopupOrCloseUpEventIsLeftAlone) {
  struct Case {
    const char* Name;
    // Tells which event frees the editor. When it is the popup event, the editor is gone right
    // after opening, so CloseKey isn't used in those rows.
    bool InPopup;
    unsigned OpenKey;   // 0: by the button
    unsigned CloseKey;  // 0: by a click on an item
  } Cases[] = {
      {"popup, F4", true, VK_F4, 0},          {"popup, button", true, 0, 0},
      {"closeup, Escape", false, VK_F4, VK_ESCAPE}, {"closeup, Enter", false, VK_F4, VK_RETURN},
      {"closeup, F4", false, VK_F4, VK_F4},   {"closeup, item click", false, VK_F4, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFreer Freer;
    TuxComboBox* E = NewCombo();
    // The copy of the token outlives the editor and turns false when it is destroyed. After the
    // event E can't be asked anything, so this is how the test learns that it went.
    std::shared_ptr<bool> Alive = E->AliveToken();
    if (C.InPopup)
      E->Properties()->OnPopup = TNotifyEvent(&Freer, &TFreer::Free);
    else
      E->Properties()->OnCloseUp = TNotifyEvent(&Freer, &TFreer::Free);
    Focus(E);
    if (C.OpenKey)
      Press(C.OpenKey);
    else
      ClickAt(ButtonPoint(E));
    // In the popup rounds E has already been deleted at this point, so the block that uses it is
    // skipped.
    if (!C.InPopup) {
      ASSERT_TRUE(E->DroppedDown());
      if (C.CloseKey)
        Press(C.CloseKey);
      else
        ClickAt(ItemPoint(E, 1));
    }
    Pump();
    EXPECT_EQ(Freer.Calls, 1);
    EXPECT_FALSE(*Alive);
    EXPECT_TRUE(uxShownPopupWindows().empty());
    // The form goes on working.
    TuxComboBox* Next = NewCombo();
    Focus(Next);
    Press(VK_F4);
    EXPECT_TRUE(Next->DroppedDown());
    Press(VK_ESCAPE);
    delete Next;
  }
}

// Disabling the editor closes its open list, as hiding it does.
TEST_F(ComboBoxTest, DisablingTheEditorClosesItsList) {
  TuxComboBox* E = NewCombo();
  Focus(E);
  Press(VK_F4);
  ASSERT_TRUE(E->DroppedDown());
  // Worked out while the list is still open. The later click goes to the place where item 2 was.
  const TPoint Item = ItemPoint(E, 2);
  E->SetEnabled(false);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_TRUE(uxShownPopupWindows().empty());
  ClickAt(Item);
  // No value was set in this test, so -1, no item, has to be what remains after the click.
  EXPECT_EQ(E->ItemIndex(), -1) << "nothing chosen through a closed list";
}

// The combo's hint shows for the pointer resting over its text or its button
// while the list is closed, and not while the list is open.
TEST_F(ComboBoxTest, TheHintShowsOnlyWhileTheListIsClosed) {
  TuxComboBox* E = NewCombo();
  E->SetHint(ComboGbk("选择城市"));
  E->SetShowHint(true);
  Pump();
  // Rests the pointer on P for longer than the hint pause and tells whether a hint came up. It
  // then moves the pointer away and cancels the hint, so that the next call starts anew and
  // doesn't see the last one.
  auto HintShown = [&](const TPoint& P) {
    hb->MouseMove(P.x, P.y);
    Pump();
    // Moves the backend's clock forward without waiting in real time. The extra 10 take it clearly
    // past the pause.
    hb->AdvanceClock(Application->HintPause() + 10);
    Pump();
    const bool Shown = Application->HintWindow() && Application->HintWindow()->Showing();
    if (Shown) { EXPECT_EQ(Application->HintWindow()->Caption(), ComboGbk("选择城市")); }
    hb->MouseMove(0, 0);
    Pump();
    Application->CancelHint();
    return Shown;
  };
  const struct {
    const char* Where;
    TPoint P;
  } Points[] = {{"over the text", E->ClientToScreen({20, E->Height() / 2})}, {"over the button", ButtonPoint(E)}};
  for (const auto& W : Points) {
    SCOPED_TRACE(W.Where);
    EXPECT_TRUE(HintShown(W.P)) << "closed";
    Focus(E);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    EXPECT_FALSE(HintShown(W.P)) << "open";
    Press(VK_ESCAPE);
    ASSERT_FALSE(E->DroppedDown());
    // Takes the focus away from the combo, so that the next round begins its closed check as the
    // first one did.
    Focus(Form);
  }
}

// Texts given by a description, or by the program before the window exists,
// are the editors' texts once shown, and are written back; a fixed-list
// combo finds its item by that text, and a chosen item comes back chosen.
TEST_F(ComboBoxTest, TextsGivenBeforeTheWindowExistsOutliveIt) {
  const char* const Text = R"(object TextsForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Edit1: TuxTextEdit
    Left = 8
    Top = 8
    Text = 'abc'
  end
  object Free1: TuxComboBox
    Left = 8
    Top = 40
    Text = 'free'
  end
  object Fixed1: TuxComboBox
    Left = 8
    Top = 72
    Properties.DropDownListStyle = lsFixedList
    Properties.Items.Strings = (
      'one'
      'two')
    Text = 'two'
  end
end
)";
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(F, nullptr);
  auto* Edit = dynamic_cast<TuxTextEdit*>(F->FindComponent("Edit1"));
  auto* Free = dynamic_cast<TuxComboBox*>(F->FindComponent("Free1"));
  auto* Fixed = dynamic_cast<TuxComboBox*>(F->FindComponent("Fixed1"));
  ASSERT_TRUE(Edit && Free && Fixed);
  // A program's text, given before the editor has a parent.
  auto* Prog = NewObject<TuxTextEdit>(F);
  Prog->SetName("Prog1");
  // Set before the editor has a parent, and so before it can have a window. The text has to be
  // held by the editor itself and handed to the window later.
  Prog->SetText("prog");
  Prog->SetBounds(8, 104, 121, 21);
  Prog->SetParent(F);
  // Checked once before the form is shown and again afterwards, since creating the windows is the
  // step that could replace the texts.
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(Free->Text(), "free");
  EXPECT_EQ(Fixed->Text(), "two");
  EXPECT_EQ(Prog->Text(), "prog");
  F->Show();
  Pump();
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_EQ(VarToStr(Edit->EditValue()), "abc");
  EXPECT_EQ(Free->Text(), "free");
  EXPECT_EQ(Fixed->Text(), "two");
  // The description gives just the text 'two'; the index 1 is found by looking that text up in the
  // items.
  EXPECT_EQ(Fixed->ItemIndex(), 1);
  EXPECT_EQ(Prog->Text(), "prog");
  // Changes the choice from 'two' to 'one', so the written text has to follow the present item and
  // not the text that was first read.
  Fixed->SetItemIndex(0);
  const AnsiString Out = WriteComponentToText(F);
  for (const char* Line : {"Text = 'abc'", "Text = 'free'", "Text = 'one'", "Text = 'prog'"})
    EXPECT_NE(Out.find(Line), AnsiString::npos) << Line << "\n" << Out;
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  F->Show();
  Pump();
  Fixed = dynamic_cast<TuxComboBox*>(F->FindComponent("Fixed1"));
  ASSERT_NE(Fixed, nullptr);
  // The second form is read from the written text, so index 0 shows that the chosen item survived
  // the whole way out and back.
  EXPECT_EQ(Fixed->ItemIndex(), 0);
  EXPECT_EQ(dynamic_cast<TuxTextEdit*>(F->FindComponent("Prog1"))->Text(), "prog");
  delete F;
}
