// The pop-up edit on a headless form: a panel or a form hosted in the pop-up
// and given back afterwards, the PopupControl reference following the
// control's life, the circular reference refused on opening, and the form
// closing while the pop-up is open.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxpopupedit.h"
#include "platform/classes/filer.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Drives a TuxPopupEdit on a headless form, by direct calls and by input injected through hb, and
// checks where the hosted control sits before, during and after the pop-up. The helpers build the
// editor and the panel on the shared Form, or on a parent the test passes, and Open drops the
// editor down and pumps messages so that posted work has run before the checks. NewPopupEdit turns
// the pop-up's modal loop off, so control comes back to the test while the pop-up is still open. A
// test about the loop itself has to build its editor by hand or turn the loop on again.
class PopupEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // Each test starts with the pointer at the screen's origin, so no position left by an earlier
    // test carries over.
    SetCursorPos(0, 0);
  }
  // The parent is also the owner, so deleting a form passed here frees the editor with it; the
  // tests that free a form rely on that.
  TuxPopupEdit* NewPopupEdit(TWinControl* Parent = nullptr) {
    TWinControl* P = Parent ? Parent : Form;
    auto* E = NewObject<TuxPopupEdit>(P);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(P);
    Pump();
    // The tests drive the pop-up from outside, so it runs no loop of its own.
    E->PopupWindow()->SetModalLoop(false);
    return E;
  }
  // The panel is aligned right, so the form lays it out itself and the bounds given here are not
  // the ones to expect. A test that checks the place reads BoundsRect after Pump instead.
  TPanel* NewPanel(TWinControl* Parent = nullptr) {
    TWinControl* P = Parent ? Parent : Form;
    auto* Panel = NewObject<TPanel>(P);
    Panel->SetBounds(300, 100, 180, 120);
    Panel->SetAlign(alRight);
    Panel->SetParent(P);
    return Panel;
  }
  // Asserts nothing about the result, because it is also used for openings that must be refused;
  // the caller checks DroppedDown.
  void Open(TuxCustomPopupEdit* E) {
    E->DropDown();
    Pump();
  }
};

TEST_F(PopupEditTest, APanelIsHostedWhileOpenAndGoesBackAfterwards) {
  TuxPopupEdit* E = NewPopupEdit();
  TPanel* Panel = NewPanel();
  // Starting hidden and right-aligned makes every restored property differ from its hosted state:
  // parent, visibility, alignment and bounds must all change on opening and change back on
  // closing.
  Panel->SetVisible(false);
  Pump();
  // Read after Pump, once the form has laid the panel out, and before hosting changes it.
  const TRect Bounds = Panel->BoundsRect();
  E->Properties()->SetPopupControl(Panel);
  Open(E);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(Panel->Parent(), E->PopupWindow());
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Panel->Align(), alClient);
  TRect C = E->PopupWindow()->GetViewInfo()->ClientRect;
  EXPECT_EQ(Panel->BoundsRect(), C) << "the panel fills the pop-up's client area";
  EXPECT_TRUE(E->PopupWindow()->Focused()) << "the pop-up takes the focus";
  EXPECT_TRUE(E->Focused()) << "the editor counts as focused while its pop-up is open";
  E->CloseUp(pcrCancel);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Panel->Parent(), Form);
  EXPECT_EQ(Panel->Align(), alRight);
  EXPECT_EQ(Panel->BoundsRect(), Bounds);
  EXPECT_FALSE(Panel->Visible());
  // Opened by its key and closed again by the same key.
  E->SetFocus();
  Pump();
  hb->Key(VK_F4);
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  // The reason passed here must outlast the wait: the pop-up is still down on return, and
  // CloseReason is read only after Pump has delivered the close.
  E->ClosePopupWithReason(pcrAccept);
  EXPECT_TRUE(E->DroppedDown()) << "the close is posted";
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrAccept);
  EXPECT_EQ(Panel->Parent(), Form);
}

TEST_F(PopupEditTest, AFormIsShownWithoutBorderAndGetsItBack) {
  TuxPopupEdit* E = NewPopupEdit();
  // Has neither owner nor parent, so the test deletes it itself and a null parent is what closing
  // must restore.
  auto* Hosted = new TForm(nullptr, 0);
  Hosted->SetBounds(10, 10, 200, 150);
  Hosted->SetBorderStyle(bsDialog);
  E->Properties()->SetPopupControl(Hosted);
  Open(E);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(Hosted->BorderStyle(), bsNone);
  EXPECT_EQ(Hosted->Parent(), E->PopupWindow());
  E->CloseUp(pcrOther);
  Pump();
  EXPECT_EQ(Hosted->BorderStyle(), bsDialog);
  EXPECT_EQ(Hosted->Parent(), nullptr);
  // TRect holds edges, not sizes: left 10 plus width 200 gives right 210, and top 10 plus height
  // 150 gives bottom 160.
  EXPECT_EQ(Hosted->BoundsRect(), (TRect{10, 10, 210, 160}));
  // Freed after the close, when the properties' reference is the only link left from the editor;
  // it must clear itself.
  delete Hosted;
  EXPECT_EQ(E->Properties()->PopupControl(), nullptr);
}

TEST_F(PopupEditTest, ThePopupControlReferenceFollowsTheControlsLife) {
  TuxPopupEdit* E = NewPopupEdit();
  TPanel* A = NewPanel();
  TPanel* B = NewPanel();
  E->Properties()->SetPopupControl(A);
  // Replacing A must also end the watch on A, or deleting A below would clear a reference that now
  // names B.
  E->Properties()->SetPopupControl(B);
  delete A;  // no longer watched: the reference stays on B
  EXPECT_EQ(E->Properties()->PopupControl(), B);
  delete B;
  EXPECT_EQ(E->Properties()->PopupControl(), nullptr);
  EXPECT_FALSE(E->CanDropDown());
  // Goes through DropDown although CanDropDown is already false, to show that the refusal leaves
  // no half-prepared pop-up behind.
  Open(E);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_FALSE(E->IsPopupInitialized()) << "a refused opening is finalized";
  // The copy made by Assign watches the control too.
  TPanel* C = NewPanel();
  E->Properties()->SetPopupControl(C);
  // Created without an owner, so it is deleted by hand at the end of the test.
  auto* Copy = NewObject<TuxPopupEditProperties>(nullptr);
  Copy->Assign(E->Properties());
  EXPECT_EQ(Copy->PopupControl(), C);
  // One deletion has to reach the copy as well as the original; a copy that took only the pointer
  // would be left dangling.
  delete C;
  EXPECT_EQ(Copy->PopupControl(), nullptr);
  delete Copy;
}

TEST_F(PopupEditTest, ACircularPopupControlIsRefusedOnEveryOpening) {
  TuxPopupEdit* E = NewPopupEdit();
  auto* Holder = NewObject<TPanel>(Form);
  Holder->SetBounds(0, 100, 300, 100);
  Holder->SetParent(Form);
  // Sits inside Holder, so hosting Holder in this editor's pop-up would put a parent inside its
  // own child's pop-up.
  TuxPopupEdit* Inner = NewPopupEdit(Holder);
  // Case 0 hosts the editor in itself, case 1 hosts its own pop-up window, and case 2 hosts the
  // panel that contains the editor, which is circular only through the parent chain.
  for (int Case = 0; Case < 3; ++Case) {
    TuxPopupEdit* Ed = Case == 2 ? Inner : E;
    TControl* C = Case == 0   ? static_cast<TControl*>(E)
                  : Case == 1 ? static_cast<TControl*>(E->PopupWindow())
                              : static_cast<TControl*>(Holder);
    Ed->Properties()->SetPopupControl(C);
    // The second attempt shows that a refused opening leaves no state behind that would let the
    // next one through or change its error.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
      try {
        Ed->DropDown();
        // Reached only when DropDown returns without throwing.
        ADD_FAILURE() << "no error, case " << Case;
      } catch (const EuxEditError& X) {
        EXPECT_EQ(AnsiString(X.Message), "Circular referencing is not allowed");
      }
      Pump();
      EXPECT_FALSE(Ed->DroppedDown());
    }
  }
}

TEST_F(PopupEditTest, FreeingTheFormWhileOpenRestoresNothingFreed) {
  // In the first pass the panel belongs to the dying form and goes with it; in the second it
  // belongs to Form, outlives the editor and has to be handed back.
  for (bool PanelOnSameForm : {true, false}) {
    auto* F = new TForm(nullptr, 0);
    F->SetBounds(50, 50, 400, 300);
    F->Show();
    Pump();
    TuxPopupEdit* E = NewPopupEdit(F);
    TPanel* Panel = NewPanel(PanelOnSameForm ? static_cast<TWinControl*>(F) : Form);
    E->Properties()->SetPopupControl(Panel);
    Open(E);
    ASSERT_TRUE(E->DroppedDown());
    // Takes the editor and its open pop-up down with no CloseUp first, so giving the panel back
    // has to happen during destruction.
    delete F;
    Pump();
    EXPECT_TRUE(uxShownPopupWindows().empty());
    if (!PanelOnSameForm) {
      EXPECT_EQ(Panel->Parent(), Form) << "the panel went home before the pop-up went";
      delete Panel;
    }
  }
}

TEST_F(PopupEditTest, TypingIntoAClosedEditOpensItAndTheCharacterGoesToTheHostedControl) {
  TuxPopupEdit* E = NewPopupEdit();
  TPanel* Panel = NewPanel();
  auto* Inner = NewObject<TEdit>(Panel);
  Inner->SetBounds(5, 5, 100, 21);
  Inner->SetParent(Panel);
  E->Properties()->SetPopupControl(Panel);
  E->SetFocus();
  Pump();
  hb->KeyDown('A', false, "a");
  hb->KeyUp('A');
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  // The focus must land on the edit box inside the panel, not on the pop-up, for the typed
  // character to have somewhere to go.
  EXPECT_TRUE(Inner->Focused());
  EXPECT_EQ(Inner->Text(), "a");
  EXPECT_EQ(E->Text(), "") << "the character went to the pop-up, not to the editor";
  // Escape in the hosted edit closes the pop-up through its modal result.
  E->PopupWindow()->SetModalResult(mrCancel);
  E->PopupWindow()->ModalResultClose();
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrCancel);
  EXPECT_EQ(Panel->Parent(), Form);
}

// A Chinese character typed through the input method into the closed editor
// reaches the hosted control whole, as does one with a letter trail byte.
TEST_F(PopupEditTest, AChineseCharacterTypedIntoAClosedEditReachesTheHostedControlWhole) {
  for (const char* Utf8 : {"九", "乤", "裡"}) {
    SCOPED_TRACE(Utf8);
    TuxPopupEdit* E = NewPopupEdit();
    TPanel* Panel = NewPanel();
    auto* Inner = NewObject<TEdit>(Panel);
    Inner->SetBounds(5, 5, 100, 21);
    Inner->SetParent(Panel);
    E->Properties()->SetPopupControl(Panel);
    E->SetFocus();
    Pump();
    // Delivers the finished character as one piece of text, the way an input method commits it,
    // rather than as key presses.
    hb->CommitText(Utf8);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    // The control holds its text in the ANSI code page, so the expected value is converted first;
    // a lost or split byte makes the comparison fail.
    EXPECT_EQ(Inner->Text(), Utf8ToAnsi(Utf8));
    EXPECT_EQ(E->Text(), "");
    E->CloseUp(pcrCancel);
    Pump();
    // Both controls go before the next character, so each pass starts with a fresh editor and
    // panel on the form.
    delete E;
    delete Panel;
  }
}

// Frees a form when it receives WM_APP + 7.
class TFormKiller : public TBox {
  PV_CLASS(TFormKiller, TBox)
 public:
  using TBox::TBox;
  // The form to delete, or null when there is nothing to do; a test reads null as proof that the
  // message was handled.
  TForm* Victim = nullptr;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_APP + 7 && Victim) {
      TForm* F = Victim;
      // Cleared before the delete, so a second such message arriving during the destruction finds
      // no form to free again.
      Victim = nullptr;
      delete F;
      return;
    }
    TBox::WndProc(M);
  }
};

TEST_F(PopupEditTest, FreeingTheFormFromInsideThePopupsOwnLoopEndsTheLoop) {
  // Lives on Form rather than on the form it frees, so its window is still there when the message
  // has been handled.
  auto* Killer = NewObject<TFormKiller>(Form);
  Killer->SetParent(Form);
  auto* F = new TForm(nullptr, 0);
  F->SetBounds(50, 50, 400, 300);
  F->Show();
  Pump();
  // Built by hand because NewPopupEdit would switch the modal loop off, and this test needs the
  // loop running.
  auto* E = NewObject<TuxPopupEdit>(F);
  E->SetBounds(20, 20, 160, 21);
  E->SetParent(F);
  TPanel* Panel = NewPanel(F);
  E->Properties()->SetPopupControl(Panel);
  Pump();
  ASSERT_TRUE(E->PopupWindow()->ModalLoop());
  Killer->Victim = F;
  struct TPoster : TObject {
    HWND Target = nullptr;
    // Posts instead of sending, so the form is deleted when the pop-up's loop takes the message,
    // not from inside the OnPopup handler.
    void Popup(TObject*) { PostMessageA(Target, WM_APP + 7, 0, 0); }
  } Poster;
  Poster.Target = Killer->Handle();
  E->Properties()->OnPopup = TNotifyEvent(&Poster, &TPoster::Popup);
  E->DropDown();
  Pump();  // shows the pop-up, whose loop runs until the form is gone
  EXPECT_EQ(Killer->Victim, nullptr);
  EXPECT_TRUE(uxShownPopupWindows().empty());
}

TEST_F(PopupEditTest, AnInPlaceEditorOpensOnActivationAndTheKeyReachesThePopup) {
  auto* E = NewObject<TuxPopupEdit>(Form, true);
  E->SetBounds(20, 20, 160, 21);
  E->SetParent(Form);
  Pump();
  E->PopupWindow()->SetModalLoop(false);
  TPanel* Panel = NewPanel();
  auto* Inner = NewObject<TEdit>(Panel);
  Inner->SetBounds(5, 5, 100, 21);
  Inner->SetParent(Panel);
  E->Properties()->SetPopupControl(Panel);
  // Filled in by ActivateByKey and left to the test, which deletes it after the editor.
  TuxCustomEditData* Data = nullptr;
  E->ActivateByKey('k', Data);
  Pump();
  // Proves the type first, which is what makes the static_cast on the next line valid.
  ASSERT_NE(dynamic_cast<TuxCustomDropDownEditData*>(Data), nullptr);
  // 250 is the default PopupWidth, the value DefaultsAndRegistration expects.
  EXPECT_EQ(static_cast<TuxCustomDropDownEditData*>(Data)->Width, 250) << "the edit data starts from the properties";
  ASSERT_TRUE(E->DroppedDown()) << "ImmediatePopup opens it on activation";
  EXPECT_EQ(Inner->Text(), "k");
  EXPECT_EQ(E->Text(), "");
  EXPECT_TRUE(E->Deactivate());
  // There is no Pump after Deactivate, so the pop-up must be closed and the panel back by the time
  // it returns.
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Panel->Parent(), Form);
  delete E;
  delete Data;
}

TEST_F(PopupEditTest, TheCloseButtonAsksOnCloseQuery) {
  TuxPopupEdit* E = NewPopupEdit();
  TPanel* Panel = NewPanel();
  E->Properties()->SetPopupControl(Panel);
  E->Properties()->SetPopupSysPanelStyle(true);
  struct TQuery : TObject {
    bool Allow = false;
    // Counts the calls, so the test can tell a refused close from a click that never reached the
    // button.
    int Asked = 0;
    void CloseQuery(TObject*, bool& CanClose) {
      ++Asked;
      CanClose = Allow;
    }
  } Q;
  E->Properties()->OnCloseQuery = TCloseQueryEvent(&Q, &TQuery::CloseQuery);
  Open(E);
  ASSERT_TRUE(E->DroppedDown());
  TuxCustomEditPopupWindow* W = E->PopupWindow();
  const TRect& B = W->GetViewInfo()->CloseButtonRect;
  ASSERT_FALSE(uxIsRectEmpty(B));
  // The centre of the button in screen coordinates. It is worked out once and used for both
  // clicks, since the refused close leaves the pop-up where it was.
  TPoint P = W->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Q.Asked, 1);
  EXPECT_TRUE(E->DroppedDown()) << "refused";
  Q.Allow = true;
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Q.Asked, 2);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrOther);
  EXPECT_EQ(Panel->Parent(), Form);
}

TEST_F(PopupEditTest, DefaultsAndRegistration) {
  TuxPopupEdit* E = NewPopupEdit();
  TuxPopupEditProperties* P = E->Properties();
  // Values equal to the default are left out when a form is written, so changing one of these
  // defaults also changes what existing form descriptions mean.
  EXPECT_TRUE(P->PopupAutoSize());
  EXPECT_EQ(P->PopupHeight(), 200);
  EXPECT_EQ(P->PopupWidth(), 250);
  EXPECT_EQ(P->PopupMinHeight(), 100);
  EXPECT_EQ(P->PopupMinWidth(), 100);
  EXPECT_TRUE(P->PopupSizeable());
  EXPECT_TRUE(P->ImmediateDropDown());
  EXPECT_TRUE(P->ImmediatePopup());
  EXPECT_TRUE(P->PopupCapturesFocus());
  EXPECT_FALSE(P->HasPopupLookupList());
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxPopupEditProperties");
  ASSERT_NE(C, nullptr);
  // The registry gives descriptions by position, so the class is turned into its index first.
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "PopupEdit");
}

// Edit1 names Panel1 before Panel1 is declared, so the reference can be resolved only after the
// panel has been read. The height of 150 and the False differ from the defaults of 200 and True,
// while PopupWidth is left out so that the writing test can check it stays out.
const char* const kPopupFormText = R"(object PopupForm1: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object Edit1: TuxPopupEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.PopupControl = Panel1
    Properties.PopupHeight = 150
    Properties.PopupSizeable = False
    TabOrder = 0
  end
  object Panel1: TPanel
    Left = 200
    Top = 40
    Width = 120
    Height = 90
    TabOrder = 1
    Visible = False
  end
end
)";

TEST_F(PopupEditTest, PropertiesComeFromAWindowDescription) {
  // A null instance makes the reader create the form; the test owns the result and deletes it.
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kPopupFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxPopupEdit*>(F->FindComponent("Edit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->PopupControl(), F->FindComponent("Panel1"));
  EXPECT_EQ(E->Properties()->PopupHeight(), 150);
  EXPECT_FALSE(E->Properties()->PopupSizeable());
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.PopupControl = Panel1"), AnsiString::npos) << Out;
  EXPECT_NE(Out.find("Properties.PopupHeight = 150"), AnsiString::npos);
  EXPECT_EQ(Out.find("Properties.PopupWidth"), AnsiString::npos) << "defaults are not written";
  delete F;
}

// The control that was hosted goes back to its place after every close, and
// survives the editor, whatever PopupControl has become while it was open.
TEST_F(PopupEditTest, TheHostedControlGoesBackWhenPopupControlChangesWhileOpen) {
  // What happens while the pop-up is open: PopupControl moves to another panel, becomes null, or
  // moves to another panel just before the editor is freed.
  enum Change { ToOther, ToNothing, FreedEditor };
  for (Change What : {ToOther, ToNothing, FreedEditor}) {
    SCOPED_TRACE(int(What));
    TuxPopupEdit* E = NewPopupEdit();
    TPanel* Panel = NewPanel();
    TPanel* Other = NewPanel();
    Panel->SetVisible(false);
    Pump();
    const TRect Bounds = Panel->BoundsRect();
    E->Properties()->SetPopupControl(Panel);
    Open(E);
    ASSERT_EQ(Panel->Parent(), E->PopupWindow());
    if (What == ToOther) E->Properties()->SetPopupControl(Other);
    if (What == ToNothing) E->Properties()->SetPopupControl(nullptr);
    if (What == FreedEditor) {
      // Changed before the delete, so the editor cannot find the panel to give back through
      // PopupControl; it must remember the one it actually hosted.
      E->Properties()->SetPopupControl(Other);
      delete E;
      // Makes the delete near the end of the loop do nothing in this case.
      E = nullptr;
    } else {
      E->CloseUp(pcrCancel);
      Pump();
      EXPECT_FALSE(E->DroppedDown());
    }
    EXPECT_EQ(Panel->Parent(), Form);
    EXPECT_EQ(Panel->Align(), alRight);
    EXPECT_EQ(Panel->BoundsRect(), Bounds);
    EXPECT_FALSE(Panel->Visible());
    EXPECT_EQ(Other->Parent(), Form) << "the new control was never hosted";
    delete E;
    EXPECT_EQ(Panel->Parent(), Form) << "freeing the editor leaves the panel alone";
    delete Panel;
    delete Other;
  }
}

// The hosted control freed while the pop-up is open is not touched again.
TEST_F(PopupEditTest, AHostedControlFreedWhileOpenIsNotRestored) {
  TuxPopupEdit* E = NewPopupEdit();
  TPanel* Panel = NewPanel();
  E->Properties()->SetPopupControl(Panel);
  Open(E);
  ASSERT_TRUE(E->DroppedDown());
  // Both the PopupControl reference and whatever was kept for putting the panel back must let go
  // of it here, or the CloseUp below would touch freed memory.
  delete Panel;
  E->CloseUp(pcrCancel);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  Open(E);
  EXPECT_FALSE(E->DroppedDown()) << "nothing left to host";
}

// The form keeps the keyboard when its focused editor is freed, whether the
// editor's pop-up is open in its own loop or not: the focus ends on the form
// or a control of it, and the keys typed next reach it.
TEST_F(PopupEditTest, FreeingTheFocusedEditorLeavesTheFocusOnItsForm) {
  auto* Next = NewObject<TEdit>(Form);
  Next->SetParent(Form);
  Next->SetBounds(20, 60, 160, 21);
  // Sits on Form and not on the editor, so it outlives the editor it frees.
  auto* Freer = NewObject<TControlFreer>(Form);
  Freer->SetParent(Form);
  Freer->SetBounds(300, 10, 40, 20);
  for (bool Open : {false, true}) {
    SCOPED_TRACE(Open ? "freed inside its open pop-up's loop" : "freed with no pop-up");
    TuxPopupEdit* E = NewPopupEdit();
    // Undoes the setting made by NewPopupEdit, because in the second pass the editor has to be
    // freed from within the pop-up's own loop.
    E->PopupWindow()->SetModalLoop(true);
    TPanel* Panel = NewPanel();
    Panel->SetVisible(false);
    E->Properties()->SetPopupControl(Panel);
    Freer->Target = E;
    E->SetFocus();
    Pump();
    ASSERT_TRUE(E->Focused());
    if (Open) {
      // Hooked to the opening, so the request to free the editor is queued before the loop begins
      // and is handled inside it.
      E->Properties()->OnPopup = TNotifyEvent(Freer, &TControlFreer::PostFree);
      hb->Key(VK_F4);  // the pop-up's loop runs until the editor has gone
    } else {
      Freer->PostFree(nullptr);
    }
    Pump();
    ASSERT_EQ(Freer->Target, nullptr) << "the editor was freed";
    EXPECT_TRUE(uxShownPopupWindows().empty());
    const HWND Focus = GetFocus();
    ASSERT_TRUE(Focus) << "nothing has the focus";
    // The focus may rest on the form itself or on a child of it; what counts is that the keyboard
    // stays with this form.
    EXPECT_TRUE(Focus == Form->Handle() || IsChild(Form->Handle(), Focus));
    // Tab reaches the form and moves on to its edit box.
    hb->Key(VK_TAB);
    Pump();
    // Checks real keyboard input and not just the focus handle: the panel is hidden, so Tab has to
    // arrive at the edit box.
    EXPECT_EQ(GetFocus(), Next->Handle());
    Panel->Free();
    Pump();
  }
}

}  // namespace
