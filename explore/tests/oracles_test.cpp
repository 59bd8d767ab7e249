// The explorer's oracles find what they are for: a host with a fault of each
// kind, driven by the step that shows it, gives a violation of the oracle
// meant for it, and a harmless step gives none.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "explore/explorer.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"

namespace {

// A control that draws its text, and forgets to ask for a repaint when the
// host changes the text behind its back ("host stale").
class TForgetfulLabel : public TCustomControl {
  PV_CLASS(TForgetfulLabel, TCustomControl)
 public:
  explicit TForgetfulLabel(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::string Shown = "first text";

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(ClientRect());
    Canvas()->TextOut(4, 4, Shown);
  }
};

// A button that opens a pop-up on its first click only.
class TOnceOpener : public TCustomControl {
  PV_CLASS(TOnceOpener, TCustomControl)
 public:
  explicit TOnceOpener(TComponent* AOwner) : TCustomControl(AOwner) {}
  TForm* Popup = nullptr;
  bool Opened = false;
  void Click() override {
    if (Opened) return;
    Opened = true;
    Popup->Show();
  }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
  }
};

struct TPopupKeys : TObject {
  TForm* Popup = nullptr;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE) Popup->Hide();
  }
};

// A button like an item of a menu bar: a click opens its pop-up, or closes it
// when it is open; once a key closed the pop-up, the pointer's arrival opens
// it again. When Stuck, a pop-up a press closed never opens again.
class TArmedOpener : public TCustomControl {
  PV_CLASS(TArmedOpener, TCustomControl)
 public:
  explicit TArmedOpener(TComponent* AOwner) : TCustomControl(AOwner) {}
  TForm* Popup = nullptr;
  bool Armed = false, Stuck = false, ClosedByPress = false;
  void Click() override {
    if (Popup->Visible()) {
      Popup->Hide();
      Armed = false;
      ClosedByPress = true;
    } else if (!Stuck || !ClosedByPress) {
      Popup->Show();
    }
  }

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    if (Armed && !Popup->Visible()) Popup->Show();
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
  }
};

struct TArmingKeys : TObject {
  TArmedOpener* Opener = nullptr;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_ESCAPE) return;
    Opener->Popup->Hide();
    Opener->Armed = true;
  }
};

// A small window owned by the form, like a customizing window: while it
// shows, the form is disabled.
class TOwnedTool : public TForm {
  PV_CLASS(TOwnedTool, TForm)
 public:
  using TForm::TForm;
  HWND Owner = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    Params.WndParent = Owner;
  }
};

// While the tool window is active, a press on the disabled form still reaches
// the openers, as a customizing window lets the bars' items be pressed; while
// it is not, the press only brings the tool window forward.
TOnceOpener* GCustomizedOnce = nullptr;
TArmedOpener* GCustomizedArmed = nullptr;
HWND GCustomizingTool = nullptr;
HHOOK GCustomizingHook = nullptr;
LRESULT CustomizingPress(int Code, WPARAM Message, LPARAM L) {
  const auto* M = reinterpret_cast<const MOUSEHOOKSTRUCT*>(L);
  if (Code == HC_ACTION && (Message == WM_LBUTTONDOWN || Message == WM_NCLBUTTONDOWN) && GCustomizedArmed &&
      GetActiveWindow() == GCustomizingTool) {
    auto Under = [&](TControl* C) {
      const TPoint P = C->ScreenToClient(TPoint(M->pt.x, M->pt.y));
      return P.x >= 0 && P.y >= 0 && P.x < C->Width() && P.y < C->Height();
    };
    if (Under(GCustomizedOnce)) GCustomizedOnce->Click();
    else if (Under(GCustomizedArmed)) GCustomizedArmed->Click();
    else return CallNextHookEx(GCustomizingHook, Code, Message, L);
    return 1;
  }
  return CallNextHookEx(GCustomizingHook, Code, Message, L);
}

class TFaultyHost : public TExpHost {
 public:
  ~TFaultyHost() override {
    if (GCustomizingHook) UnhookWindowsHookEx(GCustomizingHook);
    GCustomizingHook = nullptr;
    GCustomizedOnce = nullptr;
    GCustomizedArmed = nullptr;
    GCustomizingTool = nullptr;
  }
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/faulty.db";
    pvsql::Db::Create(FFile)->Exec(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c');"
        "CREATE TABLE saved (id INTEGER PRIMARY KEY, v TEXT);");
    FForm = NewObject<TForm>(Application, 0);
    FTable = NewObject<TADOTable>(FForm);
    FTable->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    FTable->SetTableName("t");
    FTable->Open();
    FTable->Next();  // the record of row 2 is the current one
    FForm->SetBounds(100, 100, 400, 200);
    FLabel = NewObject<TForgetfulLabel>(FForm);
    FLabel->SetParent(FForm);
    FLabel->SetBounds(10, 10, 200, 24);
    FOpener = NewObject<TOnceOpener>(FForm);
    FOpener->SetParent(FForm);
    FOpener->SetBounds(10, 60, 80, 24);
    FPopup = NewObject<TForm>(Application, 0);
    FPopup->SetBorderStyle(bsNone);
    FPopup->SetBounds(120, 200, 120, 80);
    FPopup->SetKeyPreview(true);
    FKeys.Popup = FPopup;
    FPopup->OnKeyDown = TKeyEvent(&FKeys, &TPopupKeys::KeyDown);
    FOpener->Popup = FPopup;
    FArmed = NewObject<TArmedOpener>(FForm);
    FArmed->SetParent(FForm);
    FArmed->SetBounds(100, 60, 80, 24);
    FArmed->Popup = NewObject<TForm>(Application, 0);
    FArmed->Popup->SetBorderStyle(bsNone);
    FArmed->Popup->SetBounds(300, 250, 120, 80);
    FArmed->Popup->SetKeyPreview(true);
    FArmingKeys.Opener = FArmed;
    FArmed->Popup->OnKeyDown = TKeyEvent(&FArmingKeys, &TArmingKeys::KeyDown);
    FForm->Show();
    FSheet = NewObject<TForm>(Application, 0);
  }
  std::vector<HWND> Windows() override {
    // a slow host: the walk's own work around a step takes real time
    if (FSlow) std::this_thread::sleep_for(std::chrono::milliseconds(450));
    return {FForm->Handle()};
  }
  std::vector<std::string> Files() override { return {FFile}; }
  // a plain form of its own that a description can hold whole, until "host unreadable"
  TComponent* Root() override { return FSheet; }
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override {
    if (Step.Kind == "host" && !Step.Args.empty() && Step.Args[0] == "save") Out.Tables.insert("saved");
  }
  bool RunHostStep(TExpContext& Ctx, const TExpStep& S) override {
    const std::string C = S.Args.empty() ? "" : S.Args[0];
    if (C == "stale") FLabel->Shown = "second, longer text";
    else if (C == "raise") throw Exception("a fault of the host");
    else if (C == "crash") raise(SIGSEGV);
    else if (C == "hang") {
      SetTimer(FForm->Handle(), 7, 1000, nullptr);
      for (;;) Application->HandleMessage();
    } else if (C == "corrupt") {
      {
        std::ofstream F(FFile, std::ios::binary | std::ios::trunc);
        F << "SQLite format 3";
        F.put('\0');
        for (int I = 0; I < 4096; ++I) F.put(char(I * 7));
      }
    } else if (C == "post") {  // the current record edited and posted: row 2
      FTable->Edit();
      FTable->FieldByName("v")->SetAsString("posted");
      FTable->Post();
    } else if (C == "stray") {  // a row that is no data set's current record
      pvsql::Db(FFile).Exec("UPDATE t SET v = 'stray' WHERE id = 3");
    } else if (C == "save") {  // a command that writes the table it says it writes
      pvsql::Db(FFile).Exec("INSERT INTO saved (v) VALUES ('kept')");
    } else if (C == "stuck") {
      FArmed->Stuck = true;
    } else if (C == "customize") {  // a tool window disables the form
      auto* Tool = NewObject<TOwnedTool>(Application, 0);
      Tool->Owner = FForm->Handle();
      Tool->SetBounds(520, 100, 120, 90);
      FForm->SetEnabled(false);
      Tool->Show();
      GCustomizedOnce = FOpener;
      GCustomizedArmed = FArmed;
      GCustomizingTool = Tool->Handle();
      GCustomizingHook = SetWindowsHookEx(WH_MOUSE, CustomizingPress, nullptr, 0);
    } else if (C == "away") {  // the pop-ups close as another program takes the focus
      FPopup->Hide();
      FArmed->Popup->Hide();
      Ctx.Hb().ActivateFromDesktop(0);
    } else if (C == "slow") {
      FSlow = true;
    } else if (C == "unreadable") {  // a component of a class no description can name
      FUnreadable = NewObject<TForgetfulLabel>(FSheet);
      FUnreadable->SetName("Unreadable1");
      FUnreadable->SetParent(FSheet);
    } else if (C == "readable") {
      if (FUnreadable) FUnreadable->Free();
      FUnreadable = nullptr;
    } else if (C == "nothing") {
    } else {
      return false;
    }
    return true;
  }

 private:
  std::string FFile;
  TForm* FForm = nullptr;
  TForm* FPopup = nullptr;
  TForgetfulLabel* FLabel = nullptr;
  TForm* FSheet = nullptr;
  TForgetfulLabel* FUnreadable = nullptr;
  TADOTable* FTable = nullptr;
  TOnceOpener* FOpener = nullptr;
  TPopupKeys FKeys;
  TArmedOpener* FArmed = nullptr;
  TArmingKeys FArmingKeys;
  bool FSlow = false;
};

TExpStep Step(const std::string& Line) {
  TExpStep S;
  EXPECT_TRUE(TExpStep::Parse(Line, S)) << Line;
  return S;
}

void RegisterFaultyHost() {
  static bool Registered = false;
  if (!Registered) {
    Registered = true;
    ExpRegisterHost({"faulty_for_tests", [] { return std::unique_ptr<TExpHost>(new TFaultyHost); }});
  }
}

TEST(ExploreOracles, EachFaultGivesTheViolationOfItsOracle) {
  RegisterFaultyHost();
  const struct {
    std::vector<std::string> Steps;
    const char* Oracle;  // "" for none
  } Cases[] = {
      {{"host nothing", "click 150 120"}, ""},
      {{"host stale"}, "screen"},
      {{"host raise"}, "errors"},
      {{"host corrupt"}, "files"},
      // the files change only where something was written
      {{"host post"}, ""},
      {{"host save"}, ""},
      {{"sql 0 UPDATE%20t%20SET%20v%20=%20'other'%20WHERE%20id%20=%203"}, ""},
      {{"host stray"}, "files"},
      {{"host nothing", "host save", "host stray"}, "files"},
      {{"host crash"}, "crash"},
      {{"host hang"}, "hang"},
      // a long wait is no hang, however long the walk takes before the clock moves
      {{"host slow", "wait 600000"}, ""},
      // the form's client starts near (103, 122): the opener is below the label
      {{"click 140 195", "key 27 0"}, "reopen"},
      // beside it a menu-bar-like one: the pointer's arrival opens the pop-up
      // Esc closed, the press closes it, and the next click opens it
      {{"click 240 195", "key 27 0"}, ""},
      {{"host stuck", "click 240 195", "key 27 0"}, "reopen"},
      // with a tool window disabling the form, the first press after another
      // program took the focus brings the tool window forward; the second opens
      {{"host customize", "click 240 195", "host away"}, ""},
      {{"host customize", "click 140 195", "host away"}, "reopen"},
  };
  for (const auto& C : Cases) {
    std::vector<TExpStep> Steps;
    for (const std::string& L : C.Steps) Steps.push_back(Step(L));
    const std::vector<TExpViolation> V = ExpReplay("faulty_for_tests", Steps, 1);
    const std::string Got = V.empty() ? "" : V.front().Oracle;
    EXPECT_EQ(Got, C.Oracle) << C.Steps.front() << (V.empty() ? "" : ": " + V.front().What);
  }
}

// A reproduction whose steps keep their places in the walk is checked as that
// walk checked it: the forms are written and read back only after the steps
// the walk wrote them after (every thirtieth), since doing it after others
// changes what follows. Steps with no place are checked after every one.
TEST(ExploreOracles, AReplayWritesTheFormsBackWhereItsWalkDid) {
  RegisterFaultyHost();
  std::string Dir = (std::filesystem::temp_directory_path() / "pvexporaclesXXXXXX").string();
  ASSERT_NE(mkdtemp(Dir.data()), nullptr);
  const struct {
    const char* Steps;
    int FailsAfter;  // 0: no violation
  } Cases[] = {
      // a form no description can hold, mended before the walk wrote it
      {"step 27: host unreadable\nstep 28: host readable\nstep 29: host nothing\n", 0},
      // ... and after
      {"step 28: host unreadable\nstep 29: host nothing\nstep 30: host readable\n", 2},
      {"step 59: host unreadable\nstep 60: host readable\n", 1},
      // no places: after every step
      {"step host unreadable\nstep host readable\nstep host nothing\n", 1},
  };
  for (const auto& C : Cases) {
    std::ofstream(Dir + "/r.txt") << "host faulty_for_tests\nseed 1\noracle roundtrip\nwhat x\n" << C.Steps;
    TExpRepro R;
    std::string Error;
    ASSERT_TRUE(TExpRepro::Load(Dir + "/r.txt", R, Error)) << Error;
    const std::vector<TExpViolation> V = ExpReplay(R.Host, R.Steps, R.Seed, R.Violation.Oracle);
    if (!C.FailsAfter) {
      EXPECT_TRUE(V.empty()) << C.Steps << V.front().Oracle << ": " << V.front().What;
      continue;
    }
    ASSERT_EQ(V.size(), 1u) << C.Steps;
    EXPECT_EQ(V.front().Oracle, "roundtrip") << V.front().What;
    EXPECT_EQ(V.front().Step + 1, C.FailsAfter) << C.Steps;
  }
  std::filesystem::remove_all(Dir);
}

}  // namespace
