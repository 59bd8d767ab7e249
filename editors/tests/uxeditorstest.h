// Shared fixture of the editor framework's window tests: a clean window
// manager on the headless backend with the look and feel and the editors'
// start-up done, a shown form, and a small container that hosts a platform
// control as its inner control.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/editors_init.h"
#include "editors/uxcombobox.h"
#include "editors/uxcontainer.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxoffice11.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/ctltest.h"

// A container around a platform edit or memo; with OwnScrollBars it shows its
// own scroll bars over the memo's.
class TTestContainer : public TuxContainer {
  PV_CLASS(TTestContainer, TuxContainer)
 public:
  explicit TTestContainer(TComponent* AOwner, bool AMemo = false, bool AOwnScrollBars = false)
      : TuxContainer(AOwner), Memo(AMemo), OwnScrollBars(AOwnScrollBars) {}
  void AfterConstruction() override {
    TuxContainer::AfterConstruction();
    TCustomEdit* E = Memo ? static_cast<TCustomEdit*>(new TMemo(this)) : static_cast<TCustomEdit*>(new TEdit(this));
    if (Memo) static_cast<TMemo*>(E)->SetScrollBars(ssBoth);
    E->SetBorderStyle(bsNone);  // the container draws the border
    E->SetTabStop(false);       // the container is the tab stop
    E->SetParent(this);
    SetInnerControl(E);
  }
  bool HasScrollBars() override { return OwnScrollBars; }
  bool Memo, OwnScrollBars;
};

// Frees its target when it handles the message PostFree posts: a message
// handled inside a pop-up's local loop frees the pop-up's owner.
class TControlFreer : public TBox {
  PV_CLASS(TControlFreer, TBox)
 public:
  using TBox::TBox;
  static constexpr UINT FreeMessage = WM_APP + 41;
  TControl* Target = nullptr;
  void PostFree(TObject*) { PostMessageA(Handle(), FreeMessage, 0, 0); }
  void FreeTarget(TMessage&) {
    delete Target;
    Target = nullptr;
  }
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(FreeMessage, TMessage, FreeTarget)
  END_MESSAGE_MAP(TBox)
};

// Writes the composed picture of the form's client area when
// PV_WRITE_REFERENCE_IMAGES names a folder (reference images are looked at,
// not compared).
inline void MaybeWriteReference(HeadlessBackend* hb, TForm* Form, const char* Name) {
  const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES");
  if (!Dir) return;
  TPoint TL = Form->ClientToScreen({0, 0});
  RECT R{TL.x, TL.y, TL.x + Form->ClientWidth(), TL.y + Form->ClientHeight()};
  hb->SaveScreenshot((std::filesystem::path(Dir) / Name).string(), &R);
}

// The text of row Item of a dropped combo box's list on the composed screen,
// right of Indent pixels and inside the focus frame: the pixels darker than
// the highlight (dark text smoothed onto it would give them) and those near
// white.
struct TListRowText {
  int Dark = 0, Light = 0;
};
inline TListRowText ListRowText(HeadlessBackend* hb, TuxCustomComboBox* E, int Item, int Indent) {
  auto Lightness = [](std::uint32_t Bgra) {
    return int((((Bgra >> 16) & 0xFF) * 30 + ((Bgra >> 8) & 0xFF) * 59 + (Bgra & 0xFF) * 11) / 100);
  };
  const COLORREF H = ColorToRGB(clHighlight);
  const int Ground = int((GetRValue(H) * 30 + GetGValue(H) * 59 + GetBValue(H) * 11) / 100);
  TuxComboBoxListBox* L = E->ListBox();
  TRect R = L->ItemRect(Item);
  InflateRect(&R, -1, -1);
  TListRowText T;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left + Indent; X < R.right; ++X) {
      const TPoint S = L->ClientToScreen({X, Y});
      const int V = Lightness(hb->ScreenPixel(S.x, S.y));
      T.Dark += V < Ground;
      T.Light += V > 200;
    }
  return T;
}

// Whether a dropped combo box's list shows on the screen what a full repaint
// of its pop-up window draws.
inline bool ListIsAsFullRepaint(HeadlessBackend* hb, TuxCustomComboBox* E) {
  TuxComboBoxListBox* L = E->ListBox();
  const TPoint O = L->ClientToScreen({0, 0});
  const RECT Area{O.x, O.y, O.x + L->ClientWidth(), O.y + L->ClientHeight()};
  const std::vector<std::uint32_t> Shown = hb->ComposeScreen(Area);
  RedrawWindow(E->PopupWindow()->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application->ProcessMessages();
  return Shown == hb->ComposeScreen(Area);
}

class EditorsTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    uxInitLookAndFeel();
    InitEditors();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 600, 400);
    Form->SetColor(clBtnFace);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeEditors();
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  // Handles the queue, then one idle pass of the application (where mouse
  // enter and leave are noticed) without waiting for more input.
  void PumpIdle() {
    Pump();
    struct NoWait {
      void Idle(TObject*, bool& Done) { Done = false; }
    } Nw;
    Application->OnIdle = TIdleEvent(&Nw, &NoWait::Idle);
    Application->HandleMessage();
    Application->OnIdle = nullptr;
  }
  TTestContainer* NewContainer(int X, int Y, int W = 120, int H = 24, bool Memo = false, bool OwnBars = false) {
    auto* C = NewObject<TTestContainer>(Form, Memo, OwnBars);
    C->SetBounds(X, Y, W, H);
    C->SetParent(Form);
    return C;
  }
  // The colour of a pixel of a control's window on the composed screen.
  TColor PixelAt(TControl* C, int X, int Y) {
    TPoint P = C->ClientToScreen({X, Y});
    std::uint32_t Bgra = hb->ScreenPixel(P.x, P.y);
    return TColor(((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16));
  }
  static TColor RGBOf(TColor C) { return TColor(ColorToRGB(C)); }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  // Latin letters, digits and '-' typed key by key to the focused window.
  void Type(const char* Latin) {
    for (const char* C = Latin; *C; ++C) {
      unsigned Vk = unsigned(std::toupper(static_cast<unsigned char>(*C)));
      if (*C == '-') Vk = VK_OEM_MINUS;
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
};
