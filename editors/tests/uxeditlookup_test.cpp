// The text editors' lookup data and the drop-down list box on real headless
// windows: prefix lookup (case, Chinese text, the editing styles' resets),
// moving through the items by direction, the item-chosen event, and the list
// in a pop-up (highlight against current key, hot tracking, no item objects).
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditlookup.h"
#include "editors/uxpopupwindow.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

namespace {

class TLookupProps : public TuxCustomTextEditProperties {
  PV_CLASS(TLookupProps, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TLookupProps(TPersistent* O) : TuxCustomTextEditProperties(O) {}
  TuxTextEditingStyle Style = tesFreeText;
  int Rows = 8;
  TuxTextEditingStyle GetEditingStyle() override { return Style; }
  int GetDropDownRows() override { return Rows; }
};

// Lookup data with a drop-down list whose rows show the lookup items.
class TItemsListBox : public TuxCustomEditListBox {
  PV_CLASS(TItemsListBox, TuxCustomEditListBox)
 public:
  using TuxCustomEditListBox::TuxCustomEditListBox;
  TuxCustomTextEditLookupData* Data = nullptr;
  void GetItemText(int Index, AnsiString& Text) override {
    if (Data) Data->GetDisplayText(Variant(Index), Text);
  }
};

class TListLookupData : public TuxCustomTextEditLookupData {
  PV_CLASS(TListLookupData, TuxCustomTextEditLookupData)
 public:
  using TuxCustomTextEditLookupData::TuxCustomTextEditLookupData;
  TClass GetListBoxClass() override { return TItemsListBox::StaticClass(); }
};

// An editor with a text, lookup items and the lookup-changing flag.
class TLookupEdit : public TuxCustomEdit, public IuxTextEditLookupDataOwner {
  PV_CLASS(TLookupEdit, TuxCustomEdit)
 public:
  TLookupEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TLookupProps::StaticClass(); }
  TLookupProps* Props() { return static_cast<TLookupProps*>(Properties()); }
  void SetLookupItemChanging(bool Value) override { Changing = Value; }
  bool Changing = false;
  bool RefuseEditing = false;
  bool CanModify() override { return !RefuseEditing; }
};

struct TChosen : TObject {
  TLookupEdit* Edit = nullptr;
  int Count = 0;
  bool FlagSeen = true;
  void Fire(TObject*) {
    ++Count;
    FlagSeen = FlagSeen && Edit->Changing;
  }
};

class EditLookup : public EditorsTest {
 protected:
  TLookupEdit* Edit = nullptr;
  std::unique_ptr<TuxCustomTextEditLookupData> Data;
  TChosen Chosen;
  void SetUp() override {
    EditorsTest::SetUp();
    Edit = NewObject<TLookupEdit>(Form);
    Edit->SetBounds(10, 10, 120, 22);
    Edit->SetParent(Form);
    Chosen.Edit = Edit;
  }
  void TearDown() override {
    Data.reset();
    EditorsTest::TearDown();
  }
  // A pop-up of the editor below it that neither takes the focus nor waits.
  TuxCustomPopupWindow* NewPopup() {
    auto* Popup = NewObject<TuxCustomPopupWindow>(Edit);
    Popup->SetCaptureFocus(false);
    Popup->SetModalLoop(false);
    Popup->SetAdjustable(false);
    Popup->SetBounds(0, 0, 150, 120);
    Popup->SetOwnerParent(Form);
    Popup->SetOwnerBounds(Edit->BoundsRect());
    return Popup;
  }
  template <class T = TuxCustomTextEditLookupData>
  T* Make(std::initializer_list<const char*> Items) {
    for (const char* S : Items) Edit->Props()->LookupItems()->Add(S);
    auto* D = static_cast<T*>(CreateObject(T::StaticClass(), Edit));
    D->SetOnItemChosen(TNotifyEvent(&Chosen, &TChosen::Fire));
    Data.reset(D);
    return D;
  }
};

}  // namespace

TEST_F(EditLookup, TheTextEditorsTakeThisLookupDataClass) {
  EXPECT_EQ(TuxCustomTextEditProperties::uxTextEditLookupDataClass(), TuxCustomTextEditLookupData::StaticClass());
  Make({});
  EXPECT_EQ(Data->LookupKey(), -1);
  EXPECT_EQ(Data->ItemIndex(), -1);
  EXPECT_TRUE(Data->IsEmpty());
  EXPECT_EQ(Data->GetListControl(), nullptr);
  EXPECT_EQ(Data->GetLookupKey().AsInteger(), -1);
}

TEST_F(EditLookup, LocateCompletesAPrefixAsTheItemSpellsIt) {
  // ab, Abc, 中国, 中文, a double-byte character with the trail byte 'a', Zx
  Make({"ab", "Abc", "\xD6\xD0\xB9\xFA", "\xD6\xD0\xCE\xC4", "\x81\x61x", "Zx"});
  struct Case {
    const char* Text;
    bool Next;
    bool Found;
    const char* Completed;
    const char* Tail;
    int Key;
  } Cases[] = {
      {"A", false, true, "a", "b", 0},
      {"a", true, true, "A", "bc", 1},  // after the highlighted item
      {"aB", false, true, "ab", "", 0},
      {"abc", false, true, "Abc", "", 1},
      {"z", false, true, "Z", "x", 5},
      {"\xD6\xD0", false, true, "\xD6\xD0", "\xB9\xFA", 2},
      {"\xD6\xD0\xCE", false, false, "", "", -1},  // half of 文
      {"\xD6", false, false, "", "", -1},          // half of 中
      {"\x81", false, false, "", "", -1},
      {"\x81\x41", false, false, "", "", -1},  // the trail byte is no letter: case does not fold
      {"\x81\x61", false, true, "\x81\x61", "x", 4},
      {"q", false, false, "", "", -1},
  };
  for (const Case& C : Cases) {
    if (!C.Next) Data->SetLookupKey(Variant(-1));
    AnsiString Text = C.Text, Tail = "?";
    EXPECT_EQ(Data->Locate(Text, Tail, C.Next), C.Found) << C.Text;
    EXPECT_EQ(Data->LookupKey(), C.Key) << C.Text;
    if (!C.Found) continue;
    EXPECT_EQ(Text, C.Completed) << C.Text;
    EXPECT_EQ(Tail, C.Tail) << C.Text;
  }
}

TEST_F(EditLookup, WhatAFailedLookupClearsDependsOnTheEditingStyle) {
  Make({"ab", "cd"});
  struct Case {
    TuxTextEditingStyle Style;
    const char* Text;
    bool EmptyItem;
    bool Cleared;
  } Cases[] = {
      {tesFreeText, "", false, true}, {tesFreeText, "x", false, true}, {tesNoEdit, "x", false, true},
      {tesFixedList, "x", false, false}, {tesFixedList, "", false, false}, {tesEditList, "x", false, false},
      {tesEditList, "", false, true}, {tesEditList, "", true, false},
  };
  for (const Case& C : Cases) {
    Edit->Props()->Style = C.Style;
    Edit->Props()->LookupItems()->Clear();
    for (const char* S : {"ab", "cd"}) Edit->Props()->LookupItems()->Add(S);
    if (C.EmptyItem) Edit->Props()->LookupItems()->Add("");
    Data->SetLookupKey(Variant(1));
    AnsiString Text = C.Text, Tail;
    EXPECT_FALSE(Data->Locate(Text, Tail, false));
    EXPECT_EQ(Data->LookupKey(), C.Cleared ? -1 : 1) << C.Style << " '" << C.Text << "' " << C.EmptyItem;
  }
}

TEST_F(EditLookup, TheEditorsTextSelectsTheItemOnTextChange) {
  Make({"Beijing", "Berlin", "\xB1\xB1\xBE\xA9"});  // 北京
  struct Case {
    bool WholeItemSync;
    const char* Text;
    int Key;
  } Cases[] = {
      {false, "berlin", 1},  // whole text counts as a prefix too
      {false, "Be", 0},
      {false, "\xB1\xB1", 2},
      {false, "Bern", -1},
      {true, "BEIJING", 0},
      {true, "Be", -1},  // whole items only
      {true, "\xB1\xB1\xBE\xA9", 2},
  };
  for (const Case& C : Cases) {
    Edit->Props()->SetWholeItemSync(C.WholeItemSync);
    Data->SetLookupKey(Variant(-1));
    Edit->SetText(C.Text);
    Chosen.Count = 0;
    Data->TextChanged();
    EXPECT_EQ(Data->LookupKey(), C.Key) << C.Text << " whole " << C.WholeItemSync;
    EXPECT_EQ(Chosen.Count, 0);  // the text picks the key without choosing
  }
}

TEST_F(EditLookup, GoMovesByDirectionWithAndWithoutCycling) {
  Make({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  struct Case {
    int From;
    TuxLookupDirection Dir;
    bool Cycle;
    int To;
  } Cases[] = {
      {5, ldFirst, false, 0},     {5, ldLast, false, 9},      {5, ldNext, false, 6},
      {9, ldNext, false, 9},      {9, ldNext, true, 0},       {-1, ldNext, false, 0},
      {5, ldPrior, false, 4},     {0, ldPrior, false, 0},     {0, ldPrior, true, 9},
      {-1, ldPageDown, false, 7}, {0, ldPageDown, false, 7},  {5, ldPageDown, false, 9},
      {9, ldPageDown, true, 0},   {5, ldPageDown, true, 9},   {8, ldPageUp, false, 1},
      {3, ldPageUp, false, 0},    {0, ldPageUp, true, 9},     {-1, ldPageUp, true, 9},
      {-1, ldPageUp, false, -1},
  };
  for (const Case& C : Cases) {
    Data->SetLookupKey(Variant(C.From));
    Data->Go(C.Dir, C.Cycle);
    EXPECT_EQ(Data->LookupKey(), C.To) << C.From << " " << C.Dir << " cycle " << C.Cycle;
  }
  // fewer items than rows: page down from nothing stops at the last item
  Edit->Props()->LookupItems()->Clear();
  for (const char* S : {"a", "b", "c"}) Edit->Props()->LookupItems()->Add(S);
  Data->SetLookupKey(Variant(-1));
  Data->Go(ldPageDown, false);
  EXPECT_EQ(Data->LookupKey(), 2);
}

TEST_F(EditLookup, ItemChosenFiresOnAChangedKeyOrAStaleTextUnderTheFlag) {
  Make({"ab", "cd"});
  Data->SetLookupKey(Variant(1));
  EXPECT_EQ(Chosen.Count, 1);
  EXPECT_TRUE(Chosen.FlagSeen);
  EXPECT_FALSE(Edit->Changing);
  Edit->SetText("cd");
  Data->SetLookupKey(Variant(1));  // same key, the text shows it
  EXPECT_EQ(Chosen.Count, 1);
  Edit->SetText("CD");
  Data->SetLookupKey(Variant(1));  // same key, the text differs in case
  EXPECT_EQ(Chosen.Count, 2);
  Data->SetLookupKey(Variant(5));  // out of range: ignored
  EXPECT_EQ(Data->LookupKey(), 1);
  EXPECT_EQ(Chosen.Count, 3);  // the key stands on an item the text does not show
  AnsiString T = "?";
  Data->GetDisplayText(Variant(7), T);
  EXPECT_EQ(T, "");
  Data->GetDisplayText(Variant(0), T);
  EXPECT_EQ(T, "ab");
}

TEST_F(EditLookup, TheListInAPopupMovesItsHighlightUntilTheChoiceIsAccepted) {
  auto* D = Make<TListLookupData>({"apple", "banana", "cherry", "\xD6\xD0\xCE\xC4"});
  auto* Popup = NewPopup();
  Edit->SetText("banana");
  D->SetLookupKey(Variant(1));
  Chosen.Count = 0;
  D->Initialize(Popup);
  auto* List = static_cast<TItemsListBox*>(D->List());
  ASSERT_NE(List, nullptr);
  List->Data = D;
  EXPECT_EQ(D->GetListControl(), List);
  EXPECT_EQ(List->Owner(), Popup);
  EXPECT_EQ(List->ItemCount(), 4);
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(List->OwningEdit(), Edit);
  D->PositionVisualArea(TRect{0, 0, 150, 120});
  Popup->ShowPopup(nullptr);
  Pump();

  // while the list shows, keys move the highlight only
  D->Go(ldNext, false);
  EXPECT_EQ(D->ItemIndex(), 2);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(D->LookupKey(), 1);
  D->CloseUp();
  EXPECT_EQ(D->ItemIndex(), 1);
  EXPECT_EQ(List->ItemIndex(), 1);
  // with immediate update the key follows
  Edit->Props()->SetImmediateUpdateText(true);
  D->Go(ldNext, false);
  EXPECT_EQ(D->LookupKey(), 2);
  Edit->Props()->SetImmediateUpdateText(false);
  EXPECT_EQ(Chosen.Count, 1);

  // a click in the list highlights; accepting it makes it the key
  const TRect R3 = List->ItemRect(3);
  SendMessageA(List->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(R3.left + 5, R3.top + 2));
  SendMessageA(List->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(R3.left + 5, R3.top + 2));
  EXPECT_EQ(D->ItemIndex(), 3);
  EXPECT_EQ(D->LookupKey(), 2);
  D->ChooseCurrentItem();
  EXPECT_EQ(D->LookupKey(), 3);
  EXPECT_EQ(Chosen.Count, 2);
  // accepting the key's own item again still reports the choice
  Edit->SetText("\xD6\xD0\xCE\xC4");
  D->ChooseCurrentItem();
  EXPECT_EQ(Chosen.Count, 3);
  // a refused edit keeps a different highlight from becoming the key
  D->Go(ldFirst, false);
  Edit->RefuseEditing = true;
  D->ChooseCurrentItem();
  EXPECT_EQ(D->LookupKey(), 3);
  Edit->RefuseEditing = false;

  // hot tracking follows the mouse
  const TRect R1 = List->ItemRect(1);
  SendMessageA(List->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(R1.left + 5, R1.top + 2));
  EXPECT_EQ(D->ItemIndex(), 1);
  List->SetHotTrack(false);
  SendMessageA(List->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(R3.left + 5, R3.top + 2));
  EXPECT_EQ(D->ItemIndex(), 1);

  EXPECT_TRUE(D->IsMouseOverList(List->ClientToScreen(TPoint{List->Width() - 1, List->Height() - 1})));
  EXPECT_FALSE(D->IsMouseOverList(List->ClientToScreen(TPoint{List->Width(), 0})));
  EXPECT_FALSE(D->IsMouseOverList(List->ClientToScreen(TPoint{-1, 0})));

  // the items carry no objects
  List->Items()->PutObject(0, List);
  EXPECT_EQ(List->Items()->GetObject(0), nullptr);

  // the list follows the item count; the wheel scrolls it line by line
  for (int I = 0; I < 26; ++I) Edit->Props()->LookupItems()->Add(AnsiString(1, char('a' + I)));
  D->ListChanged();
  EXPECT_EQ(List->ItemCount(), 30);
  UINT Lines = 0;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  List->SetTopIndex(0);
  SendMessageA(List->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
  EXPECT_EQ(List->TopIndex(), int(Lines));
  SendMessageA(List->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(WHEEL_DELTA)), 0);
  EXPECT_EQ(List->TopIndex(), 0);
  Edit->Props()->LookupItems()->Clear();
  D->ListChanged();
  EXPECT_EQ(List->ItemCount(), 0);
  Popup->ClosePopup();
  Pump();
}

TEST_F(EditLookup, TheFocusRectangleOnlyInTheFixedListAndNoEditStyles) {
  auto* D = Make<TListLookupData>({"a", "b"});
  auto* Popup = NewObject<TuxCustomPopupWindow>(Edit);
  D->Initialize(Popup);
  for (auto [Style, Rect] : {std::pair{tesFreeText, false}, {tesEditList, false}, {tesFixedList, true},
                             {tesNoEdit, true}}) {
    Edit->Props()->Style = Style;
    EXPECT_EQ(D->List()->DrawsFocusRect(), Rect) << Style;
  }
}

TEST_F(EditLookup, TheListGoingAwayWithItsPopupLeavesNoDanglingList) {
  auto* D = Make<TListLookupData>({"a", "b"});
  auto* Popup = NewObject<TuxCustomPopupWindow>(Edit);
  D->Initialize(Popup);
  ASSERT_NE(D->List(), nullptr);
  delete Popup;
  EXPECT_EQ(D->List(), nullptr);
  D->Go(ldNext, false);  // works without a list
  EXPECT_EQ(D->LookupKey(), 0);
}

TEST_F(EditLookup, ItemsAreDrawnTwoPixelsInAndRowsAreAsHighAsTheFont) {
  auto* D = Make<TListLookupData>({"apple", "banana"});
  auto* Popup = NewPopup();
  D->Initialize(Popup);
  auto* List = static_cast<TItemsListBox*>(D->List());
  List->Data = D;
  D->PositionVisualArea(TRect{0, 0, 150, 120});
  Popup->ShowPopup(nullptr);
  Pump();
  const int H = List->GetItemHeight(-1);
  EXPECT_GT(H, 8);
  EXPECT_EQ(List->ItemRect(1).top, H);
  EXPECT_EQ(List->GetItemsHeight(3, 1000), 3 * H);
  EXPECT_GT(List->GetItemWidth(1), List->GetItemWidth(0));
  List->Invalidate();
  Pump();
  // the leftmost text pixel of the first row lies two pixels in
  const TColor Back = RGBOf(List->Color());
  int FirstInk = -1;
  for (int X = 0; X < 20 && FirstInk < 0; ++X)
    for (int Y = 0; Y < H; ++Y)
      if (PixelAt(List, X, Y) != Back) {
        FirstInk = X;
        break;
      }
  EXPECT_GE(FirstInk, 2);
  EXPECT_LE(FirstInk, 4);
  Popup->ClosePopup();
  Pump();
}
