// The image combo box's open list on a real X display, on a form and in a
// cell of a DB table view: focused, dropped by F4 through the X server, and
// looked at on the screen the display shows.
#include "editors/uximagecombobox.h"
#include "grid/tests/xvfb/tableondisplay.h"
#include "platform/controls/imglist.h"

namespace {

// The pixels of a list row's text part (right of Indent, inside the focus
// frame) on a picture of the screen: those darker than the highlight (dark
// text smoothed onto it would give them) and those near white.
struct TRowText {
  int Dark = 0, Light = 0;
};
TRowText RowText(const QImage& Shot, const TRect& Row, int Indent, QRgb Ground) {
  TRowText T;
  for (int Y = Row.top + 1; Y < Row.bottom - 1; ++Y)
    for (int X = Row.left + Indent; X < Row.right - 1; ++X) {
      const int V = qGray(Shot.pixel(X, Y));
      T.Dark += V < qGray(Ground);
      T.Light += V > 200;
    }
  return T;
}

// Five chapters with 16×16 images in an open list of three rows, single- and
// multi-line, the first chosen: on a form and in a cell, the chosen row's
// description is light on the highlight (no pixel of its text darker than
// the highlight, many near white) as the plain combo box draws it, another
// row's is dark on the window, and the list on the screen is what a full
// repaint of its window draws.
TEST_F(DBTableOnDisplay, TheImageComboOpenListDrawsTheChosenRowLight) {
  auto* Images = new TCustomImageList(16, 16);
  for (TColor Colour : {clRed, clLime, clBlue}) {
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(Colour);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    Images->Add(&B, nullptr);
  }
  auto Chapters = [&](TuxImageComboBoxProperties* P) {
    P->SetImages(Images);
    const char* Names[] = {"第一章", "第二章", "第三章", "第四章", "第五章"};
    for (int I = 0; I < 5; ++I) {
      TuxImageComboBoxItem* It = P->Items()->Add();
      It->SetDescription(Utf8ToAnsi(Names[I]));
      It->SetValue(Variant(I + 1));
      It->SetImageIndex(I % 3);
    }
    P->SetDropDownRows(3);
  };
  TuxImageComboBox* OnForm = nullptr;
  TuxGridColumn* Cell = nullptr;
  OpenTable("scenes", 600, [&] {
    OnForm = NewObject<TuxImageComboBox>(Form);
    OnForm->SetParent(Form);
    OnForm->SetAlign(alTop);
    Chapters(OnForm->Properties());
    OnForm->SetEditValue(Variant(1));
  });
  Cell = View->GetColumnByFieldName("id");
  ASSERT_NE(Cell, nullptr);
  Cell->SetPropertiesClassName("TuxImageComboBoxProperties");
  Cell->SetWidth(160);
  Chapters(static_cast<TuxImageComboBoxProperties*>(Cell->GetProperties()));
  ShowForm();

  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() > 5; }));
    const QRgb Highlight = Queue.Call([] {
      const COLORREF H = ColorToRGB(clHighlight);
      return qRgb(GetRValue(H), GetGValue(H), GetBValue(H));
    });
    // The open list of E looked at: its chosen row and another.
    auto Look = [&](TuxImageComboBox* E, int Chosen, const std::string& Name) {
      ASSERT_TRUE(WaitFor([&] { return E->DroppedDown() && E->ListBox()->ItemIndex() == Chosen; })) << Name;
      auto RowOnScreen = [&](int Item) {
        return Queue.Call([&] {
          const TRect R = E->ListBox()->ItemRect(Item);
          const TPoint TL = E->ListBox()->ClientToScreen({R.left, R.top});
          return TRect{TL.x, TL.y, TL.x + R.right - R.left, TL.y + R.bottom - R.top};
        });
      };
      const QImage Shown = Shot(Name);
      const TRowText Text = RowText(Shown, RowOnScreen(Chosen), 16 + 4, Highlight);
      EXPECT_EQ(Text.Dark, 0) << Name << ": no dark text on the highlight";
      EXPECT_GT(Text.Light, 20) << Name << ": the text in the highlight text colour";
      EXPECT_GT(RowText(Shown, RowOnScreen(Chosen == 0 ? 1 : 0), 16 + 4, Highlight).Dark, 20)
          << Name << ": another row's text is dark";
      const TRect List = Queue.Call([&] { return ScreenRect(E->ListBox()); });
      Queue.Call([&] {
        RedrawWindow(E->PopupWindow()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return 0;
      });
      const QImage Repainted = Shot(Name + "_repainted");
      const QRect Area(List.left, List.top, List.right - List.left, List.bottom - List.top);
      EXPECT_TRUE(Shown.copy(Area) == Repainted.copy(Area)) << Name << ": as a full repaint draws the list";
    };
    // The list dropped by F4 on the focused editor, looked at; Down moves the
    // choice to the next row, looked at again; Escape closes the list.
    auto DropAndLook = [&](TuxImageComboBox* E, const std::string& Name) {
      Key("F4");
      Look(E, 0, Name);
      Key("Down");
      Look(E, 1, Name + "_down");
      Key("Escape");
      ASSERT_TRUE(WaitFor([&] { return !E->DroppedDown(); })) << Name;
    };
    for (bool MultiLine : {false, true}) {
      const std::string Lines = MultiLine ? "multiline" : "singleline";
      Queue.Call([&] {
        OnForm->Properties()->SetMultiLineText(MultiLine);
        static_cast<TuxImageComboBoxProperties*>(Cell->GetProperties())->SetMultiLineText(MultiLine);
        OnForm->SetFocus();
        return 0;
      });
      ASSERT_TRUE(WaitFor([&] { return OnForm->Focused(); }));
      DropAndLook(OnForm, "form_" + Lines);

      // the pointer stands somewhere else each time, so that it moves
      const TPoint P = FindCell(0, Cell);
      ASSERT_TRUE(Found(P));
      ClickAt({P.x + (MultiLine ? 4 : 0), P.y});
      ASSERT_TRUE(WaitFor([&] { return C()->EditingController()->IsEditing() && C()->EditingController()->EditItem() == Cell; }));
      auto* InCell = Queue.Call([&] { return dynamic_cast<TuxImageComboBox*>(C()->EditingController()->Editor()); });
      ASSERT_NE(InCell, nullptr);
      DropAndLook(InCell, "cell_" + Lines);
      Key("Escape");
      ASSERT_TRUE(WaitFor([&] { return !C()->EditingController()->IsEditing(); }));
    }
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  delete Form;
  Form = nullptr;
  delete Images;
}

}  // namespace
