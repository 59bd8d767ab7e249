// Forms built from descriptions, layout, focus and keys, modal loops, closing,
// exceptions in handlers, MDI and the idle update of actions.
#include "platform/controls/tests/shownroundtrip.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/canvas.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/formclose.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/timers.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"

#include <string>
#include <vector>

inline AnsiString A(const char* utf8) { return Utf8ToAnsi(utf8); }

namespace {

const char kTestFormText[] = R"(object TestForm: TTestForm
  Left = 200
  Top = 150
  Caption = '测试窗体'
  ClientWidth = 400
  ClientHeight = 300
  Menu = MainMenu1
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  OnCreate = FormCreate
  object TopBar: TBox
    Left = 0
    Top = 0
    Width = 400
    Height = 40
    Align = alTop
    PopupMenu = PopupMenu1
    object Corner: TBox
      Left = 350
      Top = 5
      Width = 40
      Height = 30
      Anchors = [akTop, akRight]
    end
  end
  object Side: TBox
    Left = 0
    Top = 40
    Width = 100
    Height = 260
    Align = alLeft
  end
  object Client: TBox
    Left = 100
    Top = 40
    Width = 300
    Height = 260
    Align = alClient
    object Edit1: TBox
      Left = 10
      Top = 10
      Width = 100
      Height = 20
      TabOrder = 1
      TabStop = True
    end
    object Edit2: TBox
      Left = 10
      Top = 40
      Width = 100
      Height = 20
      TabOrder = 0
      TabStop = True
    end
    object OkBtn: TTestButton
      Left = 10
      Top = 200
      Caption = '&OK'
      Default = True
      ModalResult = 1
      TabOrder = 2
      Action = Action1
    end
    object CancelBtn: TTestButton
      Left = 100
      Top = 200
      Caption = 'Cancel'
      Cancel = True
      ModalResult = 2
      TabOrder = 3
    end
    object BoomBtn: TTestButton
      Left = 190
      Top = 200
      Caption = '&Boom'
      TabOrder = 4
      OnClick = BoomClick
    end
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Save1: TMenuItem
        Caption = '&Save'
        ShortCut = 16467
        OnClick = Save1Click
      end
      object N1: TMenuItem
        Caption = '-'
      end
    end
  end
  object PopupMenu1: TPopupMenu
    object Copy1: TMenuItem
      Caption = '复制'
    end
  end
  object ActionList1: TActionList
    object Action1: TAction
      Caption = '&OK'
      OnExecute = Action1Execute
      OnUpdate = Action1Update
    end
  end
end
)";

class TTestForm : public TForm {
  PV_CLASS(TTestForm, TForm)
 public:
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {}
  TBox* TopBar = nullptr;
  TBox* Corner = nullptr;
  TBox* Side = nullptr;
  TBox* Client = nullptr;
  TBox* Edit1 = nullptr;
  TBox* Edit2 = nullptr;
  TTestButton* OkBtn = nullptr;
  TTestButton* CancelBtn = nullptr;
  TTestButton* BoomBtn = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* Save1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TAction* Action1 = nullptr;
  int Created = 0, Saves = 0, Executes = 0, Booms = 0;
  bool AllowAction = true;
  void FormCreate(TObject*) { ++Created; }
  void Save1Click(TObject*) { ++Saves; }
  void Action1Execute(TObject*) { ++Executes; }
  void Action1Update(TObject*) { Action1->SetEnabled(AllowAction); }
  void BoomClick(TObject*) {
    ++Booms;
    throw EConvertError(A("坏的数值"));
  }
};

void RegisterTestForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TTestForm::StaticClass()});
  RegisterHandlers<TTestForm>([](THandlerBuilder<TTestForm>& h) {
    h.Field("TopBar", &TTestForm::TopBar);
    h.Field("Corner", &TTestForm::Corner);
    h.Field("Side", &TTestForm::Side);
    h.Field("Client", &TTestForm::Client);
    h.Field("Edit1", &TTestForm::Edit1);
    h.Field("Edit2", &TTestForm::Edit2);
    h.Field("OkBtn", &TTestForm::OkBtn);
    h.Field("CancelBtn", &TTestForm::CancelBtn);
    h.Field("BoomBtn", &TTestForm::BoomBtn);
    h.Field("MainMenu1", &TTestForm::MainMenu1);
    h.Field("Save1", &TTestForm::Save1);
    h.Field("PopupMenu1", &TTestForm::PopupMenu1);
    h.Field("Action1", &TTestForm::Action1);
    h.Handler("FormCreate", &TTestForm::FormCreate);
    h.Handler("Save1Click", &TTestForm::Save1Click);
    h.Handler("Action1Execute", &TTestForm::Action1Execute);
    h.Handler("Action1Update", &TTestForm::Action1Update);
    h.Handler("BoomClick", &TTestForm::BoomClick);
  });
  // Descriptions are code page 936 text.
  static const AnsiString desc = Utf8ToAnsi(kTestFormText);
  RegisterResource(RT_RCDATA, "TTestForm", desc.data(), desc.size());
}

class FormsTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    RegisterTestForm();
  }
  // A shown MDI frame as the main form with Count shown children; the last
  // one is active.
  TForm* MdiFrame(int Count, std::vector<TForm*>& Kids) {
    auto* frame = new TForm(Application, 0);
    Application->SetMainForm(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetClientSize(600, 400);
    frame->Show();
    Pump();
    for (int i = 0; i < Count; ++i) {
      auto* c = new TForm(Application, 0);
      c->SetFormStyle(fsMDIChild);
      c->SetBounds(10, 10, 200, 150);
      c->Show();
      Kids.push_back(c);
    }
    Pump();
    return frame;
  }
  TTestForm* MakeForm() {
    TTestForm* f = nullptr;
    Application->CreateForm(f);
    return f;
  }
};

TEST_F(FormsTest, DescriptionBuildsLiveForm) {
  TTestForm* f = MakeForm();
  EXPECT_EQ(f->Created, 1);
  EXPECT_EQ(f->Caption(), A("测试窗体"));
  ASSERT_TRUE(f->TopBar && f->Corner && f->Client && f->Edit1 && f->OkBtn && f->MainMenu1 && f->PopupMenu1);
  EXPECT_EQ(f->Corner->Parent(), f->TopBar);
  EXPECT_EQ(f->Edit1->Parent(), f->Client);
  EXPECT_EQ(f->Menu(), f->MainMenu1);
  EXPECT_EQ(f->TopBar->PopupMenu(), f->PopupMenu1);
  EXPECT_EQ(f->MainMenu1->Items()->Count(), 1);
  EXPECT_EQ(f->MainMenu1->Items()->Items(0)->Count(), 2);
  EXPECT_EQ(f->Save1->ShortCut(), ShortCut('S', {ssCtrl}));
  EXPECT_TRUE(f->Save1->Parent()->Items(1)->IsLine());
  EXPECT_EQ(f->PopupMenu1->Items()->Items(0)->Caption(), A("复制"));
  EXPECT_EQ(f->OkBtn->Action(), f->Action1);
  EXPECT_EQ(Application->MainForm(), f);
  EXPECT_EQ(f->ClientWidth(), 400);
  EXPECT_EQ(f->ClientHeight(), 300);

  f->Show();
  Pump();
  ASSERT_TRUE(f->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  EXPECT_TRUE(f->Edit1->HandleAllocated());
  EXPECT_TRUE(IsChild(f->Handle(), f->Corner->Handle()));
  EXPECT_EQ(f->ClientWidth(), 400);
}

// A new border style makes the form's window again: a shown form stays shown
// with its controls, a hidden one stays hidden.
TEST_F(FormsTest, ANewBorderStyleKeepsTheFormAsShownOrHiddenAsItWas) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    TTestForm* f = MakeForm();
    if (shown) f->Show();
    f->HandleNeeded();
    Pump();
    HWND old = f->Handle();
    f->SetBorderStyle(bsSingle);
    Pump();
    ASSERT_TRUE(f->HandleAllocated() || !shown);
    if (shown) {
      EXPECT_NE(f->Handle(), old);
      EXPECT_TRUE(IsWindowVisible(f->Handle()));
      ASSERT_TRUE(f->Edit1->HandleAllocated());
      EXPECT_TRUE(IsWindowVisible(f->Edit1->Handle()));
      EXPECT_TRUE(IsChild(f->Handle(), f->Edit1->Handle()));
    } else {
      EXPECT_FALSE(f->HandleAllocated() && IsWindowVisible(f->Handle()));
    }
    delete f;
    Pump();
  }
}

// Controls read with ParentColor paint their background (the brush their
// parent hands out through WM_CTLCOLOR...) in their parent's colour.
TEST_F(FormsTest, DescribedControlsTakeTheirParentsColourForTheirBrush) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  ASSERT_TRUE(f->Corner->ParentColor());
  ASSERT_NE(f->Corner->Color(), clWindow);
  HDC dc = GetDC(f->Corner->Handle());
  auto brush = reinterpret_cast<HGDIOBJ>(SendMessageA(f->TopBar->Handle(), WM_CTLCOLORSTATIC,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(f->Corner->Handle())));
  ReleaseDC(f->Corner->Handle(), dc);
  LOGBRUSH lb{};
  ASSERT_TRUE(GetObjectA(brush, sizeof lb, &lb));
  EXPECT_EQ(lb.lbColor, ColorToRGB(f->Corner->Color()));
}

// A control read with ParentColor = False and its own colour the default
// one (not written) keeps that colour, not its parent's: read into a fresh
// form, shown and written again, it writes what it was written with.
TEST_F(FormsTest, AControlWithItsOwnDefaultColourReadsBackWithIt) {
  RegisterTestControls();
  const struct {
    const char* Name;
    const char* Lines;
    TColor Color;
  } Cases[] = {
      {"own default colour", "    ParentColor = False\n", clWindow},
      {"own colour", "    Color = clRed\n", clRed},
      {"the parent's colour", "", clBtnFace},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const AnsiString Text = AnsiString("object ColourForm: TForm\n  Color = clBtnFace\n  object Box1: TBox\n") +
                            C.Lines + "  end\nend\n";
    std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
    auto* Box = static_cast<TControl*>(F->FindComponent("Box1"));
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Color(), C.Color);
    const auto [Written, Again] = ShownRoundTrip(F.get(), [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    EXPECT_EQ(Box->Color(), C.Color);
  }
}

// A form's Icon reaches its window and the desktop, whether it was set before
// the window existed or changed afterwards.
TEST_F(FormsTest, IconReachesTheWindowAndTheDesktop) {
  std::unique_ptr<TForm> form(new TForm(Application, 0));
  form->Icon()->SetHandle(MakeIcon(16, RGB(255, 0, 0)));
  form->Show();
  PvProcessMessages();
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(form->Handle(), WM_GETICON, ICON_BIG, 0)), form->Icon()->Handle());
  const HeadlessBackend::Window* w = hb->FindWindow(reinterpret_cast<BackendWindowId>(form->Handle()));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->iconWidth, 16);
  form->Icon()->SetHandle(MakeIcon(32, RGB(0, 0, 255)));
  PvProcessMessages();
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(form->Handle(), WM_GETICON, ICON_BIG, 0)), form->Icon()->Handle());
  EXPECT_EQ(w->iconWidth, 32);
}

TEST_F(FormsTest, AlignAndAnchorsFollowResize) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  struct Case {
    TControl* c;
    TRect r;
  };
  auto check = [&](const std::vector<Case>& cases, int cw, int ch) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.c->Name() + " at client " + std::to_string(cw) + "x" + std::to_string(ch));
      EXPECT_EQ(k.c->BoundsRect(), k.r);
    }
  };
  check({{f->TopBar, {0, 0, 400, 40}}, {f->Side, {0, 40, 100, 300}}, {f->Client, {100, 40, 400, 300}},
         {f->Corner, {350, 5, 390, 35}}},
        400, 300);
  f->SetClientSize(600, 500);
  Pump();
  check({{f->TopBar, {0, 0, 600, 40}}, {f->Side, {0, 40, 100, 500}}, {f->Client, {100, 40, 600, 500}},
         {f->Corner, {550, 5, 590, 35}}},
        600, 500);
  // Hiding an aligned control gives its room to the others.
  f->Side->SetVisible(false);
  EXPECT_EQ(f->Client->BoundsRect(), (TRect{0, 40, 600, 500}));
  // The window agrees with the control.
  RECT wr;
  GetWindowRect(f->Client->Handle(), &wr);
  MapWindowPoints(nullptr, f->Handle(), reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr, (RECT{0, 40, 600, 500}));
}

// A window minimized by the desktop keeps its client area for its controls:
// aligned controls keep their places, and the form its client size, while it
// waits minimized and once restored.
TEST_F(FormsTest, AMinimizedFormKeepsItsControlsLaidOutAtItsNormalSize) {
  const struct {
    const char* Name;
    bool ToolWindow;  // a sizeable tool window without a menu, else the test form with its menu
  } Cases[] = {{"a form with a menu", false}, {"a tool window", true}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TCustomForm* f = nullptr;
    std::vector<TControl*> controls;
    if (c.ToolWindow) {
      auto* t = new TForm(Application, 0);
      t->SetBorderStyle(bsSizeToolWin);
      t->SetBounds(300, 200, 260, 180);
      auto* inner = new TBox(t);
      inner->SetParent(t);
      inner->SetAlign(alClient);
      controls = {inner};
      f = t;
    } else {
      TTestForm* t = MakeForm();
      controls = {t->TopBar, t->Side, t->Client, t->Corner};
      f = t;
    }
    f->Show();
    Pump();
    const int cw = f->ClientWidth(), ch = f->ClientHeight();
    std::vector<TRect> before;
    for (TControl* k : controls) before.push_back(k->BoundsRect());
    const auto id = reinterpret_cast<BackendWindowId>(f->Handle());
    auto expectKept = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(f->ClientWidth(), cw);
      EXPECT_EQ(f->ClientHeight(), ch);
      for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), before[i]) << controls[i]->Name();
    };
    hb->MinimizeFromDesktop(id, true);
    Pump();
    ASSERT_TRUE(IsIconic(f->Handle()));
    expectKept("minimized");
    // realigned while minimized (a control shown meanwhile): the same places
    controls.back()->SetVisible(false);
    controls.back()->SetVisible(true);
    Pump();
    expectKept("realigned while minimized");
    hb->MinimizeFromDesktop(id, false);
    Pump();
    ASSERT_FALSE(IsIconic(f->Handle()));
    expectKept("restored");
    delete f;
    Pump();
  }
}

// A control anchored to neither edge of a direction keeps its centre at the same
// fraction of the parent's size in that direction.
TEST_F(FormsTest, UnanchoredControlsKeepTheirCentreInProportion) {
  struct Case {
    const char* what;
    TAnchors anchors;
    int cw, ch;
    TRect want;
  } cases[] = {
      {"grown, no anchors", TAnchors{}, 800, 600, {220, 110, 260, 130}},
      {"shrunk, no anchors", TAnchors{}, 200, 150, {40, 20, 80, 40}},
      {"left only", TAnchors{akLeft}, 800, 600, {100, 110, 140, 130}},
      {"top and bottom", TAnchors{akTop, akBottom}, 800, 600, {220, 50, 260, 370}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* f = new TForm(Application, 0);
    f->SetClientSize(400, 300);
    auto* b = new TBox(f);
    b->SetParent(f);
    b->SetBounds(100, 50, 40, 20);  // centre at (120, 60): 30% across, 20% down
    b->SetAnchors(k.anchors);
    f->Show();
    Pump();
    f->SetClientSize(k.cw, k.ch);
    Pump();
    EXPECT_EQ(b->BoundsRect(), k.want);
    delete f;
  }
}

TEST_F(FormsTest, ConstraintsLimitSize) {
  auto* f = new TForm(Application, 0);
  auto* b = new TBox(f);
  b->SetParent(f);
  b->Constraints()->SetMinWidth(30);
  b->Constraints()->SetMaxHeight(50);
  b->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(b->Width(), 30);
  EXPECT_EQ(b->Height(), 50);
  // A maximum below the minimum raises the minimum's partner.
  b->Constraints()->SetMaxWidth(20);
  EXPECT_EQ(b->Constraints()->MinWidth(), 20);
  EXPECT_EQ(b->Width(), 20);
}

// A form sized by dragging its frame asks its CanResize (here its
// OnCanResize), which may round or refuse the size the drag asks for.
struct TSizeRounder : TObject {
  bool Refuse = false;
  void CanResize(TObject*, int& W, int& H, bool& Resize) {
    H = H / 20 * 20;
    Resize = !Refuse;
  }
};

TEST_F(FormsTest, DraggingTheFrameAsksCanResize) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 200, 200);
  f->Show();
  Pump();
  TSizeRounder r;
  f->OnCanResize = TCanResizeEvent(&r, &TSizeRounder::CanResize);
  auto dragBottom = [&](int Dy) {
    RECT w;
    GetWindowRect(f->Handle(), &w);
    hb->AdvanceClock(1000);
    hb->MouseDown(w.left + 50, w.bottom - 1);
    hb->MouseMove(w.left + 50, w.bottom - 1 + Dy);
    hb->MouseUp(w.left + 50, w.bottom - 1 + Dy);
    Pump();
  };
  dragBottom(-35);
  EXPECT_EQ(f->Height(), 160);  // 165 asked, rounded down
  RECT w;
  GetWindowRect(f->Handle(), &w);
  EXPECT_EQ(w.bottom - w.top, 160);
  r.Refuse = true;
  dragBottom(-50);
  EXPECT_EQ(f->Height(), 160);
  // a size set by the program is asked once, as before
  r.Refuse = false;
  f->SetBounds(100, 100, 200, 215);
  EXPECT_EQ(f->Height(), 200);
  delete f;
}

// A control that leaves its parent out of the tab order.
class TTabHidingEdit : public TEdit {
  PV_CLASS(TTabHidingEdit, TEdit)
 public:
  explicit TTabHidingEdit(TComponent* AOwner) : TEdit(AOwner) {}
  void GetTabOrderList(std::vector<TWinControl*>& List) override {
    TEdit::GetTabOrderList(List);
    std::erase(List, Parent());
  }
};

TEST_F(FormsTest, ControlsShapeTheTabOrderTheyAreIn) {
  auto* f = new TForm(nullptr, 0);
  auto* host = new TPanel(f);
  host->SetTabStop(true);
  host->SetParent(f);
  auto* inner = new TTabHidingEdit(host);
  inner->SetParent(host);
  auto* last = new TEdit(f);
  last->SetParent(f);
  std::vector<TWinControl*> order;
  f->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{inner, last}));
  delete f;
}

TEST_F(FormsTest, TabOrderFromDescriptionAndSelectNext) {
  TTestForm* f = MakeForm();
  std::vector<TWinControl*> order;
  f->Client->GetTabOrderList(order);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], f->Edit2);
  EXPECT_EQ(order[1], f->Edit1);
  EXPECT_EQ(order[2], f->OkBtn);
  f->Show();
  Pump();
  // The first tab stop gets the focus when the form is activated.
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  EXPECT_EQ(f->ActiveControl(), f->Edit2);
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit1->Handle());
  hb->Key(VK_TAB, HeadlessBackend::Shift);
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  // Wrapping backwards goes to the last tab stop.
  f->SelectNext(f->Edit2, false, true);
  Pump();
  EXPECT_EQ(f->ActiveControl(), f->BoomBtn);
  // Disabled and invisible controls are skipped.
  f->Edit2->SetEnabled(false);
  f->SelectNext(f->BoomBtn, true, true);
  EXPECT_EQ(f->ActiveControl(), f->Edit1);
}

// A form that inherits a described form and adds a control between two of
// its ancestor's tab stops: the new control takes the place its TabOrder
// names, and the ancestor's controls keep their order around it.
class TTestFormPlus : public TTestForm {
  PV_CLASS(TTestFormPlus, TTestForm)
 public:
  explicit TTestFormPlus(TComponent* AOwner) : TTestForm(AOwner) {}
  TBox* Extra = nullptr;
};

TEST_F(FormsTest, AnInheritedControlTakesTheTabOrderItsDescriptionNames) {
  static bool once = false;
  if (!once) {
    once = true;
    RegisterClasses({TTestFormPlus::StaticClass()});
    RegisterHandlers<TTestFormPlus>([](THandlerBuilder<TTestFormPlus>& h) { h.Field("Extra", &TTestFormPlus::Extra); });
    static const char kPlus[] = R"(inherited TestFormPlus: TTestFormPlus
  inherited Client: TBox
    object Extra: TBox
      Left = 120
      Top = 10
      Width = 100
      Height = 20
      TabOrder = 1
      TabStop = True
    end
  end
end
)";
    RegisterResource(RT_RCDATA, "TTestFormPlus", kPlus, sizeof kPlus - 1);
  }
  TTestFormPlus* f = nullptr;
  Application->CreateForm(f);
  ASSERT_NE(f->Extra, nullptr);
  std::vector<TWinControl*> order;
  f->Client->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{f->Edit2, f->Extra, f->Edit1, f->OkBtn, f->CancelBtn, f->BoomBtn}));
  f->Show();
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit2->Handle()) << "the ancestor's first tab stop still comes first";
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), f->Extra->Handle());
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit1->Handle());
  delete f;
}

// WM_NEXTDLGCTL moves the focus along the tab order like Tab and Shift+Tab,
// or to the window it names.
TEST_F(FormsTest, NextDialogControlMessageMovesTheFocus) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  ASSERT_EQ(GetFocus(), f->Edit2->Handle());
  PostMessage(f->Handle(), WM_NEXTDLGCTL, 0, 0);
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit1->Handle());
  PostMessage(f->Handle(), WM_NEXTDLGCTL, 1, 0);
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  PostMessage(f->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(f->OkBtn->Handle()), 1);
  Pump();
  EXPECT_EQ(GetFocus(), f->OkBtn->Handle());
}

TEST_F(FormsTest, EnterAndExitFollowTheFocus) {
  TTestForm* f = MakeForm();
  std::vector<std::string> log;
  struct Rec {
    std::vector<std::string>* log;
    void Enter(TObject* s) { log->push_back("enter " + static_cast<TComponent*>(s)->Name()); }
    void Exit(TObject* s) { log->push_back("exit " + static_cast<TComponent*>(s)->Name()); }
  } rec{&log};
  for (TBox* b : {f->Edit1, f->Edit2, f->Client}) {
    b->OnEnter = TNotifyEvent(&rec, &Rec::Enter);
    b->OnExit = TNotifyEvent(&rec, &Rec::Exit);
  }
  f->Show();
  Pump();
  log.clear();
  f->Side->SetFocus();  // leaves the client box altogether
  Pump();
  f->Edit1->SetFocus();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"exit Edit2", "exit Client", "enter Client", "enter Edit1"}));
}

// A control whose exit frees what holds it (a grid's detail row, left with
// its new record, reloads the master's rows and frees the detail's site):
// the focus still reaches the new control, and nothing freed is told again.
TEST_F(FormsTest, AControlFreedByItsOwnExitLetsTheFocusMoveOn) {
  TTestForm* f = MakeForm();
  std::vector<std::string> log;
  struct Rec {
    TTestForm* f;
    std::vector<std::string>* log;
    void Enter(TObject* s) { log->push_back("enter " + static_cast<TComponent*>(s)->Name()); }
    void Exit(TObject* s) {
      log->push_back("exit " + static_cast<TComponent*>(s)->Name());
      if (s == f->Edit2) {
        f->Client->Free();
        f->Client = f->Edit1 = f->Edit2 = nullptr;
      }
    }
  } rec{f, &log};
  for (TBox* b : {f->Edit2, f->Client, f->Side}) {
    b->OnEnter = TNotifyEvent(&rec, &Rec::Enter);
    b->OnExit = TNotifyEvent(&rec, &Rec::Exit);
  }
  f->Show();
  Pump();
  f->Edit2->SetFocus();
  Pump();
  log.clear();
  f->Side->SetFocus();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"exit Edit2", "enter Side"}));
  EXPECT_EQ(GetFocus(), f->Side->Handle());
  EXPECT_EQ(f->ActiveControl(), f->Side);
}

// A control that takes the focus back while it is being left (its exit
// refuses what it holds, as a validating editor does, with or without an
// error): the form's focused control stays the one being left until its exit
// is over, so the control the focus was going to, never entered, is not
// left either; its exit does not run, and the focus stays where the handler
// put it.
TEST_F(FormsTest, AControlTakingTheFocusBackInItsExitLeavesTheOtherOneUnentered) {
  TTestForm* f = MakeForm();
  std::vector<std::string> log;
  struct Rec {
    TTestForm* f;
    std::vector<std::string>* log;
    bool Raise = false;
    int Shown = 0;
    void Enter(TObject* s) { log->push_back("enter " + static_cast<TComponent*>(s)->Name()); }
    void Show(TObject*, Exception*) { ++Shown; }
    void Exit(TObject* s) {
      log->push_back("exit " + static_cast<TComponent*>(s)->Name());
      if (s != f->Edit1) return;
      f->Edit1->SetFocus();
      if (Raise) throw EConvertError("refused");
    }
  } rec{f, &log};
  for (TBox* b : {f->Edit1, f->Edit2, f->Side}) {
    b->OnEnter = TNotifyEvent(&rec, &Rec::Enter);
    b->OnExit = TNotifyEvent(&rec, &Rec::Exit);
  }
  f->Show();
  Pump();
  for (bool raise : {false, true}) {
    SCOPED_TRACE(raise ? "the exit raises" : "the exit only takes the focus back");
    rec.Raise = raise;
    f->Edit1->SetFocus();
    Pump();
    log.clear();
    rec.Shown = 0;
    Application->OnException = TExceptionEvent(&rec, &Rec::Show);  // the message loop says the error
    f->Side->SetFocus();
    Pump();
    Application->OnException = nullptr;
    EXPECT_EQ(rec.Shown, raise ? 1 : 0);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Edit1"}));
    EXPECT_EQ(GetFocus(), f->Edit1->Handle());
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
    // and the next move that the exit lets through goes as usual
    rec.Raise = false;
    f->Edit1->OnExit = TNotifyEvent(&rec, &Rec::Enter);
    log.clear();
    f->Side->SetFocus();
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Edit1", "enter Side"}));
    EXPECT_EQ(GetFocus(), f->Side->Handle());
    f->Edit1->OnExit = TNotifyEvent(&rec, &Rec::Exit);
  }
}

// The focus given to a form's own window goes on to its active control, as a
// drop-down that closes gives the focus back to the form of the edit it
// belongs to; a form without an active control keeps the focus itself.
TEST_F(FormsTest, FocusGivenToTheFormGoesToItsActiveControl) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  f->Edit2->SetFocus();
  Pump();
  // another top-level window takes the focus, as an open drop-down does
  TTestForm* other = MakeForm();
  other->SetBounds(500, 100, 200, 200);
  other->Show();
  other->Edit1->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), other->Edit1->Handle());
  ::SetFocus(f->Handle());
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  EXPECT_EQ(f->ActiveControl(), f->Edit2);
  // within the active form, too
  ::SetFocus(f->Handle());
  Pump();
  EXPECT_EQ(GetFocus(), f->Edit2->Handle());
  auto* empty = new TForm(Application, 0);
  empty->Show();
  Pump();
  ::SetFocus(empty->Handle());
  Pump();
  EXPECT_EQ(GetFocus(), empty->Handle());
}

// A control that cannot take the focus (hidden, disabled, or inside a hidden
// or disabled box) is refused as the form's active control, whether set
// directly or through SetFocus: the focus and the active control stay where
// they were. A form not shown yet records a control that could take the
// focus, and focuses it once shown.
TEST_F(FormsTest, AControlThatCannotTakeTheFocusIsRefused) {
  struct Case {
    const char* Name;
    bool Shown;
    std::function<void(TTestForm*)> Spoil;
    bool Refused;
  };
  const std::vector<Case> Cases = {
      {"hidden", true, [](TTestForm* f) { f->Edit1->SetVisible(false); }, true},
      {"disabled", true, [](TTestForm* f) { f->Edit1->SetEnabled(false); }, true},
      {"its box disabled", true, [](TTestForm* f) { f->Client->SetEnabled(false); }, true},
      {"its box hidden", true, [](TTestForm* f) { f->Client->SetVisible(false); }, true},
      {"hidden, the form not shown yet", false, [](TTestForm* f) { f->Edit1->SetVisible(false); }, true},
      {"the form not shown yet", false, [](TTestForm*) {}, false},
  };
  for (const Case& C : Cases) {
    for (bool ThroughSetFocus : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (ThroughSetFocus ? ", through SetFocus" : ", as ActiveControl"));
      TTestForm* f = MakeForm();
      f->SetActiveControl(f->Edit2);
      if (C.Shown) {
        f->Show();
        Pump();
        ASSERT_EQ(GetFocus(), f->Edit2->Handle());
      }
      C.Spoil(f);
      TWinControl* const ActiveBefore = f->ActiveControl();
      const HWND FocusBefore = GetFocus();
      try {
        if (ThroughSetFocus)
          f->Edit1->SetFocus();
        else
          f->SetActiveControl(f->Edit1);
        EXPECT_FALSE(C.Refused) << "accepted";
      } catch (const EInvalidOperation& e) {
        EXPECT_TRUE(C.Refused) << e.Message;
        EXPECT_EQ(e.Message, "Cannot focus a disabled or invisible window");
      }
      Pump();
      EXPECT_EQ(f->ActiveControl(), C.Refused ? ActiveBefore : f->Edit1);
      EXPECT_EQ(GetFocus(), FocusBefore);
      if (!C.Shown && !C.Refused) {
        f->Show();
        Pump();
        EXPECT_EQ(GetFocus(), f->Edit1->Handle()) << "the recorded control takes the focus once shown";
      }
      delete f;
      Pump();
    }
  }
}

// A description that makes the form its own active control is refused as
// setting it in code is: the error names the property, and the form read
// into keeps what it had; a control of the form is read as before.
TEST_F(FormsTest, ADescriptionNamingTheFormItsOwnActiveControlIsRefused) {
  RegisterTestControls();
  const auto Text = [](const char* Active) {
    return AnsiString("object SelfFocusForm: TForm\n  ActiveControl = ") + Active +
           "\n  object Box1: TBox\n    TabStop = True\n  end\nend\n";
  };
  auto* f = new TForm(Application, 0);
  f->SetName("SelfFocusForm");
  auto* kept = new TBox(f);
  kept->SetName("Kept");
  kept->SetParent(f);
  try {
    ReadComponentFromText(Text("SelfFocusForm"), f);
    ADD_FAILURE() << "the form was read as its own active control";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message.find("SelfFocusForm.ActiveControl"), AnsiString::npos) << e.Message;
    EXPECT_NE(e.Message.find("Invalid active control"), AnsiString::npos) << e.Message;
  }
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(f->FindComponent("Box1"), nullptr);
  ASSERT_EQ(f->ComponentCount(), 1);
  EXPECT_EQ(f->Components(0), kept);
  EXPECT_EQ(kept->Parent(), f);
  EXPECT_FALSE(f->ComponentState().Contains(csLoading));
  delete f;

  std::unique_ptr<TComponent> g(ReadComponentFromText(Text("Box1"), nullptr));
  auto* form = static_cast<TForm*>(g.get());
  EXPECT_EQ(form->ActiveControl(), form->FindComponent("Box1"));
}

// A form keeps the keyboard when the control holding its focus is freed,
// alone or with the box around it: the focus is then the form's own, never
// nowhere, and the form's active control is not the freed one.
TEST_F(FormsTest, FreeingTheFocusedControlLeavesTheFocusOnTheForm) {
  for (bool WithItsBox : {false, true}) {
    SCOPED_TRACE(WithItsBox ? "the box around it freed" : "the control freed");
    TTestForm* f = MakeForm();
    f->Show();
    Pump();
    f->Edit1->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), f->Edit1->Handle());
    if (WithItsBox)
      delete f->Client;
    else
      delete f->Edit1;
    Pump();
    EXPECT_EQ(GetFocus(), f->Handle());
    EXPECT_EQ(f->ActiveControl(), nullptr);
    delete f;
    Pump();
  }
}

TEST_F(FormsTest, DefaultCancelAndAcceleratorEndModalLoop) {
  struct Case {
    const char* name;
    std::function<void(HeadlessBackend*)> input;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Enter clicks the default button", [](HeadlessBackend* h) { h->Key(VK_RETURN); }, mrOk},
      {"Escape clicks the cancel button", [](HeadlessBackend* h) { h->Key(VK_ESCAPE); }, mrCancel},
      {"Alt+O is the OK button's accelerator", [](HeadlessBackend* h) { h->Key('O', HeadlessBackend::Alt); }, mrOk},
  };
  auto* main = new TForm(Application, 0);
  Application->SetMainForm(main);
  main->Show();
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm* f = NewObject<TTestForm>(Application);
    bool mainDisabled = false;
    PushModalScript([&](TCustomForm* form) {
      EXPECT_EQ(form, f);
      mainDisabled = !IsWindowEnabled(main->Handle());
      c.input(hb);
    });
    int r = f->ShowModal();
    EXPECT_EQ(r, c.expected);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(PendingModalScriptSteps(), 0);
    f->Free();
  }
}

TEST_F(FormsTest, ModalLoopNestsAndCloseGivesCancel) {
  auto* outer = new TForm(Application, 0);
  auto* inner = new TForm(Application, 0);
  int innerResult = -1;
  PushModalScript([&](TCustomForm*) {
    // The outer loop runs another modal loop inside itself.
    PushModalScript([&](TCustomForm* f) { f->Close(); });
    innerResult = inner->ShowModal();
    EXPECT_TRUE(IsWindowEnabled(outer->Handle()));  // re-enabled by the inner loop's end
    outer->SetModalResult(mrYes);
  });
  EXPECT_EQ(outer->ShowModal(), mrYes);
  EXPECT_EQ(innerResult, mrCancel);
  // A visible form cannot be made modal.
  outer->Show();
  EXPECT_THROW(outer->ShowModal(), EInvalidOperation);
}

struct CloseRec {
  TCloseAction action = caHide;
  bool allow = true;
  int queries = 0;
  void OnClose(TObject*, TCloseAction& a) { a = action; }
  void OnCloseQuery(TObject*, bool& can) {
    ++queries;
    can = allow;
  }
};

TEST_F(FormsTest, CloseQueryAndCloseActions) {
  auto* main = new TForm(Application, 0);
  Application->SetMainForm(main);
  struct Case {
    const char* name;
    TCloseAction action;
    bool allow;
    bool visibleAfter, freedAfter, minimizedAfter;
  };
  const Case cases[] = {
      {"caHide hides", caHide, true, false, false, false},
      {"caNone keeps the form", caNone, true, true, false, false},
      {"caMinimize minimises", caMinimize, true, true, false, true},
      {"caFree frees", caFree, true, false, true, false},
      {"refused by OnCloseQuery", caFree, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = new TForm(Application, 0);
    CloseRec rec;
    rec.action = c.action;
    rec.allow = c.allow;
    f->OnClose = TCloseEvent(&rec, &CloseRec::OnClose);
    f->OnCloseQuery = TCloseQueryEvent(&rec, &CloseRec::OnCloseQuery);
    f->Show();
    Pump();
    HWND h = f->Handle();
    int before = Screen->FormCount();
    PostMessageA(h, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(rec.queries, 1);
    if (c.freedAfter) {
      EXPECT_EQ(Screen->FormCount(), before - 1);
      EXPECT_FALSE(IsWindow(h));
      continue;
    }
    EXPECT_EQ(f->Visible(), c.visibleAfter);
    EXPECT_EQ(IsIconic(h) != 0, c.minimizedAfter);
    f->Free();
  }
  // Closing the main form ends the application's loop.
  main->Show();
  Pump();
  PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
}

// A control that holds unsaved input: asked by its form before it closes.
class TCloseAskedBox : public TBox {
  PV_CLASS(TCloseAskedBox, TBox)
 public:
  using TBox::TBox;
  bool Allow = true;
  std::vector<std::string>* Log = nullptr;
  void CMFormCloseQuery(TMessage& M) {
    Log->push_back(Name());
    M.Result = Allow ? 0 : 1;
  }
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_FORMCLOSEQUERY, TMessage, CMFormCloseQuery)
  END_MESSAGE_MAP(TBox)
};

// The form asks the controls inside it (nested ones first, then their
// container) before its own OnCloseQuery; a control that refuses keeps the
// form open and nobody after it is asked.
TEST_F(FormsTest, CloseAsksTheControlsBeforeOnCloseQuery) {
  const struct {
    const char* name;
    bool innerAllows, outerAllows;
    std::vector<std::string> asked;
    bool closed;
  } cases[] = {
      {"all agree", true, true, {"inner", "outer", "form"}, true},
      {"the inner control refuses", false, true, {"inner"}, false},
      {"its container refuses", true, false, {"inner", "outer"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto* f = new TForm(Application, 0);
    auto* outer = new TCloseAskedBox(f);
    outer->SetName("outer");
    outer->SetParent(f);
    outer->Log = &log;
    outer->Allow = c.outerAllows;
    auto* inner = new TCloseAskedBox(f);
    inner->SetName("inner");
    inner->SetParent(outer);
    inner->Log = &log;
    inner->Allow = c.innerAllows;
    struct Q {
      std::vector<std::string>* log;
      void Query(TObject*, bool&) { log->push_back("form"); }
    } q{&log};
    f->OnCloseQuery = TCloseQueryEvent(&q, &Q::Query);
    f->Show();
    Pump();
    hb->RequestClose(reinterpret_cast<BackendWindowId>(f->Handle()));
    Pump();
    EXPECT_EQ(log, c.asked);
    EXPECT_EQ(f->Visible(), !c.closed);
    // Once the controls agree, the same close box closes the form.
    inner->Allow = outer->Allow = true;
    hb->RequestClose(reinterpret_cast<BackendWindowId>(f->Handle()));
    Pump();
    EXPECT_FALSE(f->Visible());
    f->Free();
  }
}

TEST_F(FormsTest, ExceptionInHandlerIsShownAndLoopGoesOn) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  AnsiString shown;
  PushModalScript([&](TCustomForm* box) {
    shown = PvMessageBoxText(box);
    hb->Key(VK_RETURN);  // OK
  });
  hb->Click(At(f->BoomBtn, 5, 5).x, At(f->BoomBtn, 5, 5).y);
  Pump();
  EXPECT_EQ(f->Booms, 1);
  EXPECT_EQ(shown, A("坏的数值"));  // ends in a double-byte character: no full stop added
  EXPECT_TRUE(IsWindowEnabled(f->Handle()));
  EXPECT_EQ(GetCapture(), nullptr);
  HWND under = WindowFromPoint(At(f->BoomBtn, 5, 5));
  EXPECT_EQ(under, f->BoomBtn->Handle());
  // The loop is still alive: a later message is handled and the form works.
  hb->AdvanceClock(2000);  // not a double click
  hb->Click(At(f->BoomBtn, 5, 5).x, At(f->BoomBtn, 5, 5).y);
  PushModalScript([&](TCustomForm* box) { box->SetModalResult(mrOk); });
  Pump();
  EXPECT_EQ(f->Booms, 2);
  // OnException replaces the message box; EAbort stays silent.
  int seen = 0;
  struct Rec {
    int* seen;
    void OnExc(TObject*, Exception*) { ++*seen; }
  } rec{&seen};
  Application->OnException = TExceptionEvent(&rec, &Rec::OnExc);
  hb->AdvanceClock(2000);
  hb->Click(At(f->BoomBtn, 5, 5).x, At(f->BoomBtn, 5, 5).y);
  Pump();
  EXPECT_EQ(seen, 1);
  try {
    Abort();
  } catch (...) {
    Application->HandleException(nullptr);
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(FormsTest, ShowExceptionAddsFullStop) {
  AnsiString text;
  PushModalScript([&](TCustomForm* box) {
    text = PvMessageBoxText(box);
    box->SetModalResult(mrOk);
  });
  Exception e("Disk full");
  Application->ShowException(&e);
  EXPECT_EQ(text, "Disk full.");
}

TEST_F(FormsTest, MessageBoxAnswersFromScript) {
  struct Case {
    UINT flags;
    unsigned key;
    int expected;
  };
  const Case cases[] = {
      {MB_OK, VK_RETURN, IDOK},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_YESNO, VK_RETURN, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    PushModalScript([&](TCustomForm*) { hb->Key(c.key); });
    EXPECT_EQ(Application->MessageBox(A("问题"), A("标题"), c.flags), c.expected);
  }
}

TEST_F(FormsTest, MdiChildrenCascadeAndTile) {
  std::vector<TForm*> kids;
  TForm* frame = MdiFrame(3, kids);
  ASSERT_NE(frame->ClientHandle(), nullptr);
  EXPECT_EQ(frame->MDIChildCount(), 3);
  EXPECT_EQ(frame->ActiveMDIChild(), kids[2]);
  EXPECT_EQ(GetParent(kids[0]->Handle()), frame->ClientHandle());

  frame->SetTileMode(tbVertical);
  frame->Tile();
  RECT cr;
  GetClientRect(frame->ClientHandle(), &cr);
  int total = 0;
  for (TForm* k : kids) {
    EXPECT_EQ(k->Height(), cr.bottom);
    EXPECT_EQ(k->Top(), 0);
    total += k->Width();
  }
  EXPECT_EQ(total, cr.right);

  frame->Cascade();
  // Each window sits one step below and right of the one behind it; the
  // active one stays in front.
  int step = kids[1]->Left() - kids[0]->Left();
  EXPECT_GT(step, 0);
  EXPECT_EQ(kids[1]->Top() - kids[0]->Top(), step);
  EXPECT_EQ(kids[2]->Left() - kids[1]->Left(), step);
  EXPECT_EQ(frame->ActiveMDIChild(), kids[2]);

  frame->Next();
  EXPECT_EQ(frame->ActiveMDIChild(), kids[1]);
  frame->Previous();
  EXPECT_EQ(frame->ActiveMDIChild(), kids[2]);

  // An MDI child minimises on close unless its handler asks to be freed.
  CloseRec rec;
  rec.action = caFree;
  kids[0]->OnClose = TCloseEvent(&rec, &CloseRec::OnClose);
  kids[0]->Close();
  Pump();
  EXPECT_EQ(frame->MDIChildCount(), 2);
  kids[1]->Close();
  Pump();
  EXPECT_TRUE(IsIconic(kids[1]->Handle()));
  EXPECT_EQ(frame->MDIChildCount(), 2);
}

// The frame's keyboard interface to its children: Ctrl+F6 activates the next
// child, Ctrl+F4 closes the active one.
TEST_F(FormsTest, CtrlF6AndCtrlF4ReachTheActiveMdiChild) {
  std::vector<TForm*> kids;
  TForm* frame = MdiFrame(2, kids);
  ASSERT_EQ(frame->ActiveMDIChild(), kids[1]);
  hb->Key(VK_F6, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), kids[0]);
  CloseRec rec;
  rec.action = caFree;
  kids[0]->OnClose = TCloseEvent(&rec, &CloseRec::OnClose);
  hb->Key(VK_F4, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), kids[1]);
  // Without Ctrl, F4 is an ordinary key.
  hb->Key(VK_F4);
  Pump();
  EXPECT_EQ(frame->MDIChildCount(), 1);
}

// Each MDI child hears of its activation and deactivation once, whether it is
// activated by the keyboard, by the program or because the active child was
// freed.
TEST_F(FormsTest, MdiChildrenHearOfTheirActivationOnce) {
  std::vector<TForm*> kids;
  TForm* frame = MdiFrame(3, kids);
  static std::vector<std::string> log;
  log.clear();
  struct Listener {
    std::string Name;
    void Activated(TObject*) { log.push_back("+" + Name); }
    void Deactivated(TObject*) { log.push_back("-" + Name); }
  } listeners[3] = {{"0"}, {"1"}, {"2"}};
  for (int i = 0; i < 3; ++i) {
    kids[i]->OnActivate = TNotifyEvent(&listeners[i], &Listener::Activated);
    kids[i]->OnDeactivate = TNotifyEvent(&listeners[i], &Listener::Deactivated);
  }
  auto index = [&](TCustomForm* f) { return std::to_string(std::find(kids.begin(), kids.end(), f) - kids.begin()); };
  hb->Key(VK_F6, HeadlessBackend::Ctrl);
  Pump();
  const std::string byKey = index(frame->ActiveMDIChild());
  ASSERT_NE(byKey, "2");
  EXPECT_EQ(log, (std::vector<std::string>{"-2", "+" + byKey}));
  log.clear();
  kids[2]->SetFocus();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"-" + byKey, "+2"}));
  log.clear();
  CloseRec rec;
  rec.action = caFree;
  kids[2]->OnClose = TCloseEvent(&rec, &CloseRec::OnClose);
  kids[2]->Close();
  Pump();
  ASSERT_EQ(frame->MDIChildCount(), 2);
  TCustomForm* next = frame->ActiveMDIChild();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"-2", "+" + index(next)}));
  for (int i = 0; i < 2; ++i) kids[i]->OnActivate = kids[i]->OnDeactivate = TNotifyEvent();
}

// A drop-down control that sits on no form: a pop-up window owned by the
// form, shown without activation, that takes the focus when it opens.
class TFormlessDropDown : public TBox {
  PV_CLASS(TFormlessDropDown, TBox)
 public:
  using TBox::TBox;
  HWND OwnerWnd = nullptr;
  void CreateParams(TCreateParams& Params) override {
    TBox::CreateParams(Params);
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_BORDER;
    Params.WndParent = OwnerWnd;
  }
  void Drop() {
    SetWindowPos(Handle(), HWND_TOP, 300, 300, 120, 80, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetFocus(Handle());
  }
  void CloseUp() { SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW); }
};

// The class library's rule for a form's OnActivate and OnDeactivate: they
// follow the active form of the application, which changes only when another
// form becomes the active one (or the activation leaves the application). A
// control that sits on no form taking the activation and the focus (a
// drop-down tree or calendar opened from the form) leaves the form the active
// form: no OnDeactivate when it opens, no OnActivate when it closes.
TEST_F(FormsTest, AControlOnNoFormTakingTheActivationLeavesTheFormActive) {
  static std::vector<std::string> log;
  log.clear();
  struct Listener {
    std::string Name;
    void Activated(TObject*) { log.push_back("+" + Name); }
    void Deactivated(TObject*) { log.push_back("-" + Name); }
  } listenF{"F"}, listenG{"G"};
  auto* f = NewObject<TForm>(Application);
  f->SetBounds(100, 100, 300, 200);
  auto* box = NewObject<TBox>(f);
  box->SetParent(f);
  box->SetTabStop(true);
  auto* g = NewObject<TForm>(Application);
  g->SetBounds(500, 100, 200, 150);
  f->OnActivate = TNotifyEvent(&listenF, &Listener::Activated);
  f->OnDeactivate = TNotifyEvent(&listenF, &Listener::Deactivated);
  g->OnActivate = TNotifyEvent(&listenG, &Listener::Activated);
  g->OnDeactivate = TNotifyEvent(&listenG, &Listener::Deactivated);
  f->Show();
  box->SetFocus();
  Pump();
  auto* drop = NewObject<TFormlessDropDown>(f);
  drop->OwnerWnd = f->Handle();
  drop->HandleNeeded();
  enum Leave { BackToTheForm, ToAnotherForm, ToAnotherProgram };
  for (Leave how : {BackToTheForm, ToAnotherForm, ToAnotherProgram}) {
    SCOPED_TRACE(how);
    f->SetFocus();
    box->SetFocus();
    Pump();
    ASSERT_TRUE(f->Active());
    log.clear();
    drop->Drop();
    Pump();
    EXPECT_EQ(GetActiveWindow(), drop->Handle()) << "focusing a window activates its top-level window";
    EXPECT_EQ(GetFocus(), drop->Handle());
    EXPECT_TRUE(f->Active());
    EXPECT_EQ(Screen->ActiveForm(), f);
    EXPECT_EQ(log, std::vector<std::string>{});
    switch (how) {
      case BackToTheForm:
        drop->CloseUp();
        ::SetFocus(box->Handle());
        Pump();
        EXPECT_EQ(GetActiveWindow(), f->Handle());
        EXPECT_EQ(log, std::vector<std::string>{});
        break;
      case ToAnotherForm:
        g->Show();
        Pump();
        drop->CloseUp();
        Pump();
        EXPECT_EQ(log, (std::vector<std::string>{"-F", "+G"}));
        EXPECT_FALSE(f->Active());
        break;
      case ToAnotherProgram:
        hb->ActivateFromDesktop(0);
        Pump();
        drop->CloseUp();
        Pump();
        EXPECT_EQ(log, std::vector<std::string>{"-F"});
        EXPECT_FALSE(f->Active());
        break;
    }
  }
  f->OnActivate = f->OnDeactivate = g->OnActivate = g->OnDeactivate = TNotifyEvent();
}

// The frame's MDI client knows the active child and whether it is maximized,
// keeps a maximized child over its whole area when the frame is resized, and
// activates the next child when the active one goes.
TEST_F(FormsTest, MdiClientFollowsChildrenOfForms) {
  std::vector<TForm*> kids;
  TForm* frame = MdiFrame(2, kids);
  Pump();
  HWND client = frame->ClientHandle();
  BOOL max = TRUE;
  auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max))); };
  EXPECT_EQ(active(), kids[1]->Handle());
  EXPECT_FALSE(max);
  kids[0]->Show();
  Pump();
  EXPECT_EQ(active(), kids[0]->Handle());
  kids[0]->SetWindowState(wsMaximized);
  Pump();
  EXPECT_EQ(active(), kids[0]->Handle());
  EXPECT_TRUE(max);
  RECT cr;
  GetClientRect(client, &cr);
  EXPECT_EQ(kids[0]->ClientWidth(), cr.right);
  frame->SetClientSize(700, 500);
  Pump();
  GetClientRect(client, &cr);
  EXPECT_EQ(kids[0]->ClientWidth(), cr.right);
  EXPECT_EQ(kids[0]->ClientHeight(), cr.bottom);
  // the system menu's restore goes through the client
  static int childActivates = 0;
  struct Hook {
    static LRESULT Proc(int code, WPARAM w, LPARAM l) {
      if (code >= 0 && reinterpret_cast<CWPSTRUCT*>(l)->message == WM_CHILDACTIVATE) ++childActivates;
      return CallNextHookEx(nullptr, code, w, l);
    }
  };
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &Hook::Proc, nullptr, GetCurrentThreadId());
  SendMessageA(kids[0]->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(childActivates, 1);
  Pump();
  EXPECT_EQ(kids[0]->WindowState(), wsNormal);
  active();
  EXPECT_FALSE(max);
  EXPECT_EQ(kids[0]->Width(), 200);
  // minimized, an MDI child is told as when it is sized
  SendMessageA(kids[0]->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(kids[0]->Handle()));
  EXPECT_EQ(childActivates, 2);
  UnhookWindowsHookEx(hook);
  delete kids[0];
  Pump();
  EXPECT_EQ(active(), kids[1]->Handle());
}

TEST_F(FormsTest, MdiChildNeedsMdiFrame) {
  auto* c = new TForm(Application, 0);
  c->SetFormStyle(fsMDIChild);
  EXPECT_THROW(c->Show(), EInvalidOperation);
}

TEST_F(FormsTest, ActionsUpdateOnIdleAndWindowActionsNeedChildren) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  bool done = true;
  Application->DoIdle(done);
  EXPECT_TRUE(f->Action1->Enabled());
  EXPECT_TRUE(f->OkBtn->Enabled());
  f->AllowAction = false;
  Application->DoIdle(done);
  EXPECT_FALSE(f->Action1->Enabled());
  EXPECT_FALSE(f->OkBtn->Enabled());  // the linked control follows its action
  f->AllowAction = true;
  Application->DoIdle(done);
  EXPECT_TRUE(f->OkBtn->Enabled());
  f->OkBtn->Click();
  EXPECT_EQ(f->Executes, 1);

  // The standard window actions are disabled while the frame has no children.
  auto* frame = new TForm(Application, 0);
  frame->SetFormStyle(fsMDIForm);
  frame->Show();
  auto* list = new TActionList(frame);
  auto* cascade = new TWindowCascade(frame);
  cascade->SetActionList(list);
  cascade->SetForm(frame);
  Application->DoIdle(done);
  EXPECT_FALSE(cascade->Enabled());
  EXPECT_FALSE(cascade->Execute());
  Application->SetMainForm(frame);
  auto* child = new TForm(Application, 0);
  child->SetFormStyle(fsMDIChild);
  child->Show();
  Application->DoIdle(done);
  EXPECT_TRUE(cascade->Enabled());
  EXPECT_TRUE(cascade->Execute());
}

// "Minimise all" minimises every child, though each minimising brings another
// child to the top of the list the frame keeps in z-order.
TEST_F(FormsTest, MinimiseAllMinimisesEveryChild) {
  std::vector<TForm*> kids;
  TForm* frame = MdiFrame(3, kids);
  auto* action = new TWindowMinimizeAll(frame);
  action->SetForm(frame);
  EXPECT_TRUE(action->Execute());
  Pump();
  for (TForm* k : kids) EXPECT_EQ(k->WindowState(), wsMinimized) << k->Handle();
}

// An action that acts on one kind of control, as the standard edit actions do.
class TBoxAction : public TAction {
 public:
  using TAction::TAction;
  bool HandlesTarget(TObject* Target) override { return Target == Wanted; }
  void ExecuteTarget(TObject* Target) override { Executed.push_back(static_cast<TComponent*>(Target)->Name()); }
  void UpdateTarget(TObject* Target) override {
    ++Updates;
    SetEnabled(true);
  }
  TObject* Wanted = nullptr;
  std::vector<std::string> Executed;
  int Updates = 0;
};

TEST_F(FormsTest, AnActionWithoutHandlersReachesTheFocusedControl) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  auto* list = new TActionList(f);
  auto* a = new TBoxAction(f);
  a->SetActionList(list);
  a->Wanted = f->Edit1;
  f->Edit2->SetFocus();
  Pump();
  EXPECT_FALSE(a->Execute());  // the focused box is not its target
  EXPECT_FALSE(a->Update());
  EXPECT_EQ(a->Updates, 0);
  f->Edit1->SetFocus();
  Pump();
  EXPECT_TRUE(a->Update());
  EXPECT_GT(a->Updates, 0);
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(a->Executed, (std::vector<std::string>{"Edit1"}));
  // A handler of its own comes first; the control is not asked.
  int Own = 0;
  struct Rec {
    int* n;
    void Run(TObject*) { ++*n; }
  } rec{&Own};
  a->OnExecute = TNotifyEvent(&rec, &Rec::Run);
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(Own, 1);
  EXPECT_EQ(a->Executed.size(), 1u);
}

TEST_F(FormsTest, MenuShortcutRunsItemThroughKeyboard) {
  TTestForm* f = MakeForm();
  f->Show();
  Pump();
  hb->Key('S', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(f->Saves, 1);
  // A disabled item leaves the key alone.
  f->Save1->SetEnabled(false);
  hb->Key('S', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(f->Saves, 1);
}

TEST_F(FormsTest, KeyPreviewSeesKeysFirst) {
  TTestForm* f = MakeForm();
  f->SetKeyPreview(true);
  std::vector<Word> formKeys, boxKeys;
  struct Rec {
    std::vector<Word>* v;
    bool eat;
    void Key(TObject*, Word& k, TShiftState) {
      v->push_back(k);
      if (eat) k = 0;
    }
  } fr{&formKeys, true}, br{&boxKeys, false};
  f->OnKeyDown = TKeyEvent(&fr, &Rec::Key);
  f->Edit2->OnKeyDown = TKeyEvent(&br, &Rec::Key);
  f->Show();
  Pump();
  hb->Key('A');
  Pump();
  EXPECT_EQ(formKeys, std::vector<Word>{'A'});
  EXPECT_TRUE(boxKeys.empty());
}

TEST_F(FormsTest, MissingDescriptionIsAnError) {
  class TNoDesc : public TForm {
    PV_CLASS(TNoDesc, TForm)
   public:
    explicit TNoDesc(TComponent* O) : TForm(O) {}
  };
  int before = Screen->FormCount();
  EXPECT_THROW(NewObject<TNoDesc>(Application), EResNotFound);
  EXPECT_EQ(Screen->FormCount(), before);
}

TEST_F(FormsTest, DataModuleReadsItsDescription) {
  class TTestModule : public TDataModule {
    PV_CLASS(TTestModule, TDataModule)
   public:
    explicit TTestModule(TComponent* O) : TDataModule(O) {}
  };
  static const char text[] = "object TestModule: TTestModule\n  OldCreateOrder = False\n  Height = 150\n  Width = 215\n"
                             "  object Timer1: TTimer\n    Interval = 50\n  end\nend\n";
  RegisterClasses({TTestModule::StaticClass()});
  RegisterResource(RT_RCDATA, "TTestModule", text, sizeof text - 1);
  auto* m = NewObject<TTestModule>(Application);
  EXPECT_EQ(m->Name(), "TestModule");
  EXPECT_EQ(m->DesignWidth, 215);
  ASSERT_NE(m->FindComponent("Timer1"), nullptr);
  EXPECT_EQ(Screen->DataModuleCount(), 1);
  EXPECT_EQ(FindGlobalComponent("TestModule"), m);
}

}  // namespace

namespace {
// A control as its class makes it writes nothing but its place: every other
// property holds its default, whatever that default is for the class; aligned
// controls keep the anchors their alignment gives, and a new form is hidden.
TEST_F(FormsTest, FreshControlsWriteOnlyWhatDiffersFromTheirDefaults) {
  const char* classes[] = {"TPanel", "TButton", "TCheckBox", "TRadioButton", "TGroupBox", "TEdit", "TMemo",
                           "TListBox", "TComboBox", "TLabel", "TStaticText", "TBevel", "TShape", "TImage",
                           "TSplitter", "TRadioGroup", "TColorBox", "TScrollBox", "TScrollBar", "TBitBtn",
                           "TSpeedButton", "TTreeView", "TListView", "TPageControl", "TUpDown", "TDBEdit",
                           "TDBMemo", "TDBText", "TDBGrid", "TValueListEditor"};
  const char* never[] = {"Color = ", "ParentColor = ", "TabStop = ", "Visible = ", "Anchors = ", "Align = "};
  for (TAlign align : {alNone, alTop, alLeft, alBottom, alRight, alClient}) {
    for (const char* name : classes) {
      SCOPED_TRACE(std::string(name) + " aligned " + std::to_string(int(align)));
      auto* f = new TForm(Application, 0);
      f->SetName("Holder");
      TClass cls = FindClass(name);
      auto* c = dynamic_cast<TControl*>(CreateObject(cls, f));
      ASSERT_TRUE(c);
      c->SetName("Probe");
      c->SetParent(f);
      TAlign own = c->Align();  // a splitter is made aligned to the left
      c->SetAlign(align == alNone ? own : align);
      AnsiString text = WriteComponentToText(f);
      AnsiString block = text.substr(text.find("object Probe"));
      for (const char* n : never) {
        if (std::string(n) == "Align = " && align != alNone) continue;
        std::size_t at = block.find(n);
        EXPECT_EQ(at, AnsiString::npos) << block.substr(at, block.find('\n', at) - at);
      }
      if (align == alNone) {
        EXPECT_EQ(text.find("Visible = False"), AnsiString::npos) << text;
      }
      delete f;
    }
  }
}

// What a program changes is still written and read back.
TEST_F(FormsTest, ChangedColoursFocusAnchorsAndVisibilityReadBack) {
  RegisterClasses({TForm::StaticClass()});
  auto* f = new TForm(Application, 0);
  std::unique_ptr<TForm> holdF(f);
  f->SetName("Holder");
  auto make = [&](const char* cls, const char* name) {
    auto* c = dynamic_cast<TWinControl*>(CreateObject(FindClass(cls), f));
    c->SetName(name);
    c->SetParent(f);
    return c;
  };
  TWinControl* panel = make("TPanel", "Panel1");      // made clBtnFace, its own colour, no tab stop
  TWinControl* edit = make("TEdit", "Edit1");         // made clWindow, its own colour, a tab stop
  TWinControl* top = make("TPanel", "Top1");          // aligned, with anchors of its own
  TWinControl* centred = make("TPanel", "Centred1");  // anchored to nothing
  panel->SetParentColor(true);
  panel->SetTabStop(true);
  edit->SetColor(clRed);
  edit->SetTabStop(false);
  top->SetAlign(alTop);
  top->SetAnchors({akLeft, akTop});
  centred->SetAnchors({});
  f->SetVisible(true);
  AnsiString text = WriteComponentToText(f);
  f->SetVisible(false);

  auto* g = new TForm(Application, 0);
  std::unique_ptr<TForm> holdG(g);
  ReadComponentFromText(text, g);
  auto* panel2 = dynamic_cast<TWinControl*>(g->FindComponent("Panel1"));
  auto* edit2 = dynamic_cast<TWinControl*>(g->FindComponent("Edit1"));
  auto* top2 = dynamic_cast<TWinControl*>(g->FindComponent("Top1"));
  auto* centred2 = dynamic_cast<TWinControl*>(g->FindComponent("Centred1"));
  ASSERT_TRUE(panel2 && edit2 && top2 && centred2) << text;
  EXPECT_TRUE(panel2->ParentColor());
  EXPECT_TRUE(panel2->TabStop());
  EXPECT_EQ(edit2->Color(), clRed);
  EXPECT_FALSE(edit2->TabStop());
  EXPECT_EQ(top2->Align(), alTop);
  EXPECT_EQ(top2->Anchors(), (TAnchors{akLeft, akTop}));
  EXPECT_EQ(centred2->Anchors(), TAnchors{});
  EXPECT_NE(text.find("Visible = True"), AnsiString::npos) << text;  // shown once a form class is made from it
}

TEST_F(FormsTest, WrittenFormReadsBackTheSame) {
  TTestForm* f = MakeForm();
  AnsiString text = WriteComponentToText(f);
  for (const char* absent : {"OnClick = \n", "Font.Charset", "Anchors = [akLeft, akTop]"})
    EXPECT_EQ(text.find(absent), AnsiString::npos) << absent;
  EXPECT_NE(text.find("Menu = MainMenu1"), AnsiString::npos);
  EXPECT_NE(text.find("OnClick = BoomClick"), AnsiString::npos);
  EXPECT_NE(text.find("ShortCut = 16467"), AnsiString::npos);
  auto* g = new TTestForm(nullptr);
  std::unique_ptr<TTestForm> hold(g);
  ReadComponentFromText(text, g);
  ASSERT_NE(g->Corner, nullptr);
  EXPECT_EQ(g->Corner->Parent(), g->TopBar);
  EXPECT_EQ(g->Corner->Anchors(), (TAnchors{akTop, akRight}));
  EXPECT_EQ(g->Save1->ShortCut(), f->Save1->ShortCut());
  std::vector<TWinControl*> order;
  g->Client->GetTabOrderList(order);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], g->Edit2);
}
}  // namespace

namespace {
// The application window is minimised and restored with the main form, so a
// subclass of it sees WM_SIZE with SIZE_MINIMIZED once per minimising, by the
// minimise command or by Application->Minimize, and SIZE_RESTORED on the way
// back; other forms leave it alone.
std::vector<WPARAM> gAppSizes;
WNDPROC gAppOldProc = nullptr;
LRESULT AppSizeProc(HWND H, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_SIZE) gAppSizes.push_back(W);
  return CallWindowProcA(gAppOldProc, H, Msg, W, L);
}

TEST_F(FormsTest, TheApplicationWindowFollowsTheMainFormsMinimising) {
  auto* main = new TForm(Application, 0);
  auto* other = new TForm(Application, 0);
  Application->SetMainForm(main);
  main->Show();
  other->Show();
  Pump();
  gAppSizes.clear();
  gAppOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AppSizeProc)));
  SendMessageA(other->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  main->SetBounds(10, 10, 300, 200);  // sized, not minimised
  EXPECT_TRUE(gAppSizes.empty());
  SendMessageA(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(gAppSizes, (std::vector<WPARAM>{SIZE_MINIMIZED}));
  ShowWindow(main->Handle(), SW_RESTORE);
  EXPECT_EQ(gAppSizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
  Application->Minimize();
  EXPECT_EQ(gAppSizes.size(), 3u);
  EXPECT_EQ(gAppSizes.back(), WPARAM(SIZE_MINIMIZED));
  SetWindowLongPtrA(Application->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gAppOldProc));
}
}  // namespace

namespace {
// The command line arrives as the system passes it (UTF-8) and is kept in
// CP936; the executable's name is its full path.
TEST_F(FormsTest, TheCommandLineIsKeptInCp936) {
  const char* argv[] = {"/opt/p/bin/penvro", "/home/\xE4\xBD\xA0/\xE7\xAC\xAC\xE4\xB8\x80.t", "-x"};
  Application->SetArgs(3, argv);
  EXPECT_EQ(Application->ParamCount(), 2);
  EXPECT_EQ(Application->ParamStr(0), "/opt/p/bin/penvro");
  EXPECT_EQ(Application->ExeName(), "/opt/p/bin/penvro");
  EXPECT_EQ(Application->ParamStr(1), "/home/\xC4\xE3/\xB5\xDA\xD2\xBB.t");
  EXPECT_EQ(Application->ParamStr(2), "-x");
  EXPECT_EQ(Application->ParamStr(3), "");
}
}  // namespace

namespace {
// A window whose OnCreate fails still opens; the failure reaches the
// application's exception handler once.
class TCreateFailForm : public TForm {
  PV_CLASS(TCreateFailForm, TForm)
 public:
  explicit TCreateFailForm(TComponent* O) : TForm(O) {}
  void FormCreate(TObject*) { throw EConvertError("Layout cannot be read"); }
};

TEST_F(FormsTest, AFailingOnCreateIsReportedAndTheFormStillOpens) {
  static const char text[] = "object CreateFailForm: TCreateFailForm\n  Left = 10\n  Top = 10\n"
                             "  Visible = True\n  OnCreate = FormCreate\nend\n";
  RegisterClasses({TCreateFailForm::StaticClass()});
  RegisterHandlers<TCreateFailForm>(
      [](THandlerBuilder<TCreateFailForm>& h) { h.Handler("FormCreate", &TCreateFailForm::FormCreate); });
  RegisterResource(RT_RCDATA, "TCreateFailForm", text, sizeof text - 1);
  std::vector<AnsiString> seen;
  struct Rec {
    std::vector<AnsiString>* seen;
    void OnExc(TObject*, Exception* e) { seen->push_back(e->Message); }
  } rec{&seen};
  Application->OnException = TExceptionEvent(&rec, &Rec::OnExc);
  TCreateFailForm* f = nullptr;
  EXPECT_NO_THROW(f = NewObject<TCreateFailForm>(Application));
  Application->OnException = nullptr;
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(seen, std::vector<AnsiString>{"Layout cannot be read"});
}

// A borderless form given a parent window lives inside it as a child window,
// moves along to another parent window and loses its window when taken out.
TEST_F(FormsTest, AFormWithAParentWindowIsAChildWindowOfIt) {
  TTestForm* host = MakeForm();
  host->Show();
  auto* other = new TEdit(host);
  other->SetParent(host);
  other->SetBounds(10, 200, 100, 20);
  auto* inner = new TForm(nullptr, 0);
  inner->SetBorderStyle(bsNone);
  inner->SetParentWindow(host->Handle());
  inner->SetBounds(5, 6, 50, 30);
  inner->Show();
  ASSERT_TRUE(inner->HandleAllocated());
  HWND h = inner->Handle();
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_POPUP);
  EXPECT_EQ(GetParent(h), host->Handle());
  RECT r;
  GetWindowRect(h, &r);
  POINT origin{0, 0};
  ClientToScreen(host->Handle(), &origin);
  EXPECT_EQ(r.left - origin.x, 5);
  EXPECT_EQ(r.top - origin.y, 6);
  EXPECT_TRUE(IsWindowVisible(h));
  inner->SetParentWindow(other->Handle());
  EXPECT_EQ(inner->Handle(), h) << "moved, not made again";
  EXPECT_EQ(GetParent(h), other->Handle());
  inner->SetParentWindow(nullptr);
  EXPECT_FALSE(inner->HandleAllocated());
  EXPECT_FALSE(IsWindow(h));
  delete inner;
}
// A form that answers WM_CLOSE itself: it keeps itself open while Keep is set.
class TCloseRefusingForm : public TForm {
  PV_CLASS(TCloseRefusingForm, TForm)
 public:
  TCloseRefusingForm() : TForm(nullptr, 0) {}
  bool Keep = true;
  int Asked = 0;
  void WMClose(TMessage& M) {
    ++Asked;
    if (!Keep) TForm::Dispatch(M);
  }
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_CLOSE, TMessage, WMClose)
  END_MESSAGE_MAP(TForm)
};

// The close box, the system menu's Close and Alt+F4 all arrive as WM_CLOSE,
// so a form that handles WM_CLOSE can keep itself open.
TEST_F(FormsTest, SystemCloseCommandsArriveAsCloseMessages) {
  auto* f = new TCloseRefusingForm();
  f->SetBounds(50, 50, 200, 120);
  f->Show();
  Pump();
  ASSERT_EQ(f->Handle(), GetActiveWindow());
  hb->Key(VK_F4, HeadlessBackend::Alt);
  Pump();
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(2, f->Asked);
  EXPECT_TRUE(f->Visible());
  f->Keep = false;
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_EQ(3, f->Asked);
  EXPECT_FALSE(f->Visible());
  delete f;
}
}  // namespace

// The author minimises a child window while typing in it: what is typed next
// reaches no control of the minimised window; restored by a double click on
// its caption, the window gives the focus back to the control that had it.
TEST_F(FormsTest, AMinimisedMdiChildKeepsNoKeysForItsControlsAndGivesTheFocusBackWhenRestored) {
  std::vector<TForm*> kids;
  MdiFrame(1, kids);
  auto* edit = new TEdit(kids[0]);
  edit->SetParent(kids[0]);
  edit->SetBounds(8, 8, 120, 22);
  Pump();
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  auto find = [&](LRESULT hit) {
    RECT wr;
    GetWindowRect(kids[0]->Handle(), &wr);
    for (int y = wr.top; y < wr.bottom; ++y)
      for (int x = wr.left; x < wr.right; ++x)
        if (SendMessageA(kids[0]->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) return POINT{x + 2, y + 2};
    return POINT{-1, -1};
  };
  const POINT minButton = find(HTMINBUTTON);
  ASSERT_GE(minButton.x, 0);
  hb->Click(minButton.x, minButton.y);
  Pump();
  ASSERT_EQ(kids[0]->WindowState(), wsMinimized);
  hb->CommitText("a");
  Pump();
  EXPECT_EQ(edit->Text(), "");
  const POINT caption = find(HTCAPTION);
  ASSERT_GE(caption.x, 0);
  hb->DoubleClick(caption.x, caption.y);
  Pump();
  ASSERT_EQ(kids[0]->WindowState(), wsNormal);
  EXPECT_EQ(GetFocus(), edit->Handle());
  hb->CommitText("b");
  Pump();
  EXPECT_EQ(edit->Text(), "b");
}
