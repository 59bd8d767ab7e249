// One walk over one host, and the oracles asked after every step.
#include "explore/session.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "bars/kxbar.h"
#include "bars/kxbaranim.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "docking/kxdockcontrol.h"
#include "docking/kxdockmanager.h"
#include "editors/uxedit.h"
#include "editors/uxpopupwindow.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/db/ado.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/gdi/pictures.h"
#include "platform/gdi/rects.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

std::string U8(const AnsiString& S) { return AnsiToUtf8(S); }

// The part of a window's rectangle on the screen, where the pointer can go
// (the pointer stays on the screen); a window wholly off it gives its rectangle.
RECT OnScreen(const RECT& R) {
  RECT Screen, Both;
  GetWindowRect(GetDesktopWindow(), &Screen);
  return IntersectRect(&Both, &R, &Screen) ? Both : R;
}

struct TKey {
  unsigned Vk, Mods;
  int Weight;
  const char* Name;
  bool Edits;  // may change the text of the focused editor
};
// The keys a walk presses, with how often.
const TKey kKeys[] = {
    {VK_ESCAPE, 0, 10, "Esc", false},      {VK_TAB, 0, 4, "Tab", true},
    {VK_TAB, HeadlessBackend::Shift, 2, "Shift+Tab", true},
    {VK_RETURN, 0, 6, "Enter", true},      {VK_UP, 0, 3, "Up", false},
    {VK_DOWN, 0, 5, "Down", false},        {VK_LEFT, 0, 2, "Left", false},
    {VK_RIGHT, 0, 2, "Right", false},      {VK_DOWN, HeadlessBackend::Alt, 4, "Alt+Down", false},
    {VK_F4, 0, 3, "F4", false},            {VK_F9, 0, 5, "F9", true},
    {'Z', HeadlessBackend::Ctrl, 3, "Ctrl+Z", true},
    {VK_HOME, 0, 1, "Home", false},        {VK_END, 0, 1, "End", false},
    {VK_PRIOR, 0, 1, "PgUp", false},       {VK_NEXT, 0, 1, "PgDn", false},
    {VK_SPACE, 0, 3, "Space", true},       {VK_DELETE, 0, 1, "Delete", true},
    {VK_BACK, 0, 2, "Backspace", true},    {VK_F2, 0, 2, "F2", false},
    {VK_HOME, HeadlessBackend::Ctrl, 1, "Ctrl+Home", false},
    {VK_END, HeadlessBackend::Ctrl, 1, "Ctrl+End", false},
    {VK_RIGHT, HeadlessBackend::Shift, 1, "Shift+Right", false},
    {'A', HeadlessBackend::Ctrl, 1, "Ctrl+A", false},
    {'C', HeadlessBackend::Ctrl, 1, "Ctrl+C", false},
    {'V', HeadlessBackend::Ctrl, 1, "Ctrl+V", true},
    {'X', HeadlessBackend::Ctrl, 1, "Ctrl+X", true},
    {VK_F10, 0, 1, "F10", false},
    {VK_INSERT, 0, 1, "Insert", false},
};

const char* const kWords[] = {"a", "abc", "Hello", "x1", "a b", "42", " ", "end."};
const char* const kHanzi[] = {"苏", "林黛玉", "第一章", "你好", "。", "清晨的雾", "苏晴", "的"};
const char* const kAnswers[] = {"esc", "esc", "ok", "yes", "no", "cancel"};

bool Contains(const std::vector<HWND>& V, HWND H) { return std::find(V.begin(), V.end(), H) != V.end(); }

std::string ClassOf(HWND H) {
  char B[128] = {0};
  GetClassNameA(H, B, sizeof B);
  return B;
}

// Every visible, enabled descendant of H.
void Descendants(HWND H, std::vector<HWND>& Out) {
  for (HWND C = GetWindow(H, GW_CHILD); C; C = GetWindow(C, GW_HWNDNEXT)) {
    if (!IsWindowVisible(C)) continue;
    if (IsWindowEnabled(C)) Out.push_back(C);
    Descendants(C, Out);
  }
}

// One input of a burst, "KIND:ARG:ARG...", in its parts (a text keeps its colons).
std::vector<std::string> SplitInput(const std::string& In) {
  std::vector<std::string> P;
  std::size_t From = 0;
  for (;;) {
    if (!P.empty() && P[0] == "t") {
      P.push_back(In.substr(From));
      return P;
    }
    const std::size_t C = In.find(':', From);
    P.push_back(In.substr(From, C == std::string::npos ? std::string::npos : C - From));
    if (C == std::string::npos) return P;
    From = C + 1;
  }
}

}  // namespace

void TExpContext::Pump() {
  if (Application) Application->ProcessMessages();
}

TExpSession::TExpSession(const TExpHostEntry& Entry, std::uint64_t Seed) : FHostName(Entry.Name) {
  HeadlessBackend& Hb = HeadlessBackend::Install();
  PvResetWindowManager();
  // The reset drops every hook, also the pop-up windows' hooks the program
  // sets once when its units start and keeps (a pop-up closes with its
  // form's window, on a press outside it, when the program is left): they
  // are set again, so that pop-ups behave in the walk as in the program.
  if (uxPopupHooksInstalled()) {
    uxRemovePopupHooks();
    uxInstallPopupHooks();
  }
  Hb.Reset();
  Hb.SetClock(100000);
  InitForms();
  ClearModalScript();
  ClearDialogLog();
  SetDialogAnswersRequired(true);
  Application->OnException = TExceptionEvent(this, &TExpSession::OnException);
  std::string Tmpl = (std::filesystem::temp_directory_path() / "pvexploreXXXXXX").string();
  if (!mkdtemp(Tmpl.data())) throw Exception("cannot make a folder for the walk");
  FCtx = std::make_unique<TExpContext>(Hb, Tmpl, Seed);
  FHost = Entry.Make();
  InstallAnswerer();
  Hb.SetIdleInput([this] { return IdleInput(); });
  try {
    FHost->Build(*FCtx);
    FCtx->Pump();
  } catch (Exception& E) {
    FBuildError = U8(E.Message);
  } catch (std::exception& E) {
    FBuildError = E.what();
  }
  if (FBuildError.empty() && !FErrors.empty()) FBuildError = "while built: " + FErrors.front();
  FErrors.clear();
  for (const std::string& F : FHost->Files()) {
    TFileWatch W;
    W.Path = F;
    sqlite3* Db = nullptr;
    if (sqlite3_open_v2(F.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(Db, 2000);
      W.Db = Db;
    } else if (Db) {
      sqlite3_close(Db);
    }
    FFiles.push_back(W);
  }
  Rebase();
  FWritable = Writable(TExpStep());
}

TExpSession::~TExpSession() {
  for (TFileWatch& W : FFiles)
    if (W.Db) sqlite3_close(static_cast<sqlite3*>(W.Db));
  // Closing windows may still ask, and what a closing window still commits
  // (a node's name being edited) may fail with an error box: every window
  // gets the cancel answer. The application's forms go here, while the
  // answer stands; DoneForms drops every answer first.
  FCurrent = TExpStep();
  InstallAnswerer();
  try {
    FHost->TearDown(*FCtx);
  } catch (...) {
  }
  if (Application) Application->OnException = TExceptionEvent();
  try {
    while (Application && Application->ComponentCount() > 0)
      Application->Components(Application->ComponentCount() - 1)->Free();
  } catch (...) {
  }
  try {
    DoneForms();
  } catch (...) {
  }
  FHost.reset();
  ClearModalScript();
  PvResetWindowManager();
  FCtx->Hb().Reset();
  FCtx->Hb().SetIdleInput(nullptr);
  std::error_code Ec;
  std::filesystem::remove_all(FCtx->Dir(), Ec);
}

void TExpSession::OnException(TObject*, Exception* E) { FErrors.push_back("exception: " + U8(E->Message)); }

// ---------------------------------------------------------------------------
// dialogs

void TExpSession::InstallAnswerer() {
  ClearModalScript();
  PushModalScript([this](TCustomForm* Form) { Answer(Form); });
}

// Answers a modal window the step opened as the step says: Escape, OK, Yes,
// No or Cancel (the closest button the window has). Messages are kept for the
// error oracle.
void TExpSession::Answer(TCustomForm* Form) {
  ++FDialogs;
  TScriptableDialog* D = dynamic_cast<TScriptableDialog*>(Form);
  if (D && D->DialogKind() == "Message") FErrors.push_back("message: " + U8(D->DialogText()));
  TModalResult R = mrCancel;
  const std::string& A = FCurrent.Answer;
  if (FDialogs <= 6) {
    if (A == "ok") R = mrOk;
    else if (A == "yes") R = mrYes;
    else if (A == "no") R = mrNo;
  }
  // The next window the step opens is answered too.
  PushModalScript([this](TCustomForm* F) { Answer(F); });
  if (D) {
    for (TModalResult Try : {R, mrOk, mrCancel, mrNo, mrYes}) {
      try {
        D->ScriptPress(Try);
      } catch (...) {
        continue;
      }
      if (Form->ModalResult() != mrNone) break;
    }
  }
  if (Form->FormState().Contains(fsModal) && Form->ModalResult() == mrNone)
    Form->SetModalResult(R == mrYes || R == mrNo ? mrCancel : R);
}

// Gives the drag's moves up to its Upto-th point; past the last, the release.
void TExpSession::DragOn(std::size_t Upto) {
  HeadlessBackend& Hb = FCtx->Hb();
  for (; FDragHeld && FDragGiven < Upto && FDragGiven < FDragRest.size(); ++FDragGiven) {
    Hb.AdvanceClock(50);
    Hb.MouseMove(FDragRest[FDragGiven].x, FDragRest[FDragGiven].y);
  }
  if (FDragHeld && Upto > FDragRest.size()) {
    Hb.MouseUp(FDragRest.back().x, FDragRest.back().y);
    FDragHeld = false;
  }
}

// A loop waits for the user (a menu, a modal window no script answered): the
// step's answer is given as keys, Escape at last.
bool TExpSession::IdleInput() {
  HeadlessBackend& Hb = FCtx->Hb();
  if (FDragHeld) {
    DragOn(FDragRest.size() + 1);
    return true;
  }
  if (++FIdle > 12) return false;
  const std::string& A = FCurrent.Answer;
  if (std::getenv("PV_EXPLORE_TRACE")) std::fprintf(stderr, "  idle input %d (%s)\n", FIdle, A.c_str());
  if (FIdle <= 2 && (A == "ok" || A == "yes")) {
    Hb.Key(VK_DOWN);
    Hb.Key(VK_RETURN);
  } else if (FIdle > 8) {
    // Escape did not end the loop (a menu open while its bars are being
    // customized takes no keys): a click elsewhere, on the top edge of a
    // host window that nothing covers there, as a user closes a menu.
    for (HWND H : FHost->Windows()) {
      RECT W;
      if (!IsWindowVisible(H) || !GetWindowRect(H, &W)) continue;
      const POINT P{(W.left + W.right) / 2, W.top + 10};
      const HWND Under = WindowFromPoint(P);
      if (!Under || GetAncestor(Under, GA_ROOT) != H) continue;
      Hb.AdvanceClock(1000);  // no double click with an earlier press
      Hb.Click(P.x, P.y);
      return true;
    }
    Hb.Key(VK_ESCAPE);
  } else {
    Hb.Key(VK_ESCAPE);
  }
  return true;
}

// ---------------------------------------------------------------------------
// windows on screen

std::vector<HWND> TExpSession::VisibleTops() {
  std::vector<HWND> R;
  for (BackendWindowId Id : FCtx->Hb().Stacking()) {
    HWND H = reinterpret_cast<HWND>(Id);
    if (IsWindow(H) && IsWindowVisible(H)) R.push_back(H);
  }
  return R;
}

bool TExpSession::IsHostWindow(HWND H) { return Contains(FHost->Windows(), H); }

namespace {
// A hint window, the platform's or a bar's.
// A dock panel slid out of its bar (auto-hide) shows for the moment, as a
// pop-up does: a description holds it in its bar.
bool AutoHidePanelOut() {
  TkxDockingController* C = GetDockingController();
  for (int i = 0; i < C->DockControlCount(); ++i)
    if (auto* S = dynamic_cast<TkxDockSite*>(C->DockControls(i)); S && (S->ShowingControl() || S->MovingControl()))
      return true;
  return false;
}

bool IsHint(HWND H) {
  TWinControl* C = FindControl(H);
  return dynamic_cast<THintWindow*>(C) || dynamic_cast<TkxBarHintWindow*>(C);
}
}  // namespace

// Visible top-level windows that are neither the host's nor hints nor framed
// windows of their own (floating bars and panels): menus, drop-downs, lists.
std::vector<HWND> TExpSession::Popups() {
  std::vector<HWND> R;
  for (HWND H : VisibleTops()) {
    if (IsHostWindow(H)) continue;
    const LONG_PTR Style = GetWindowLongA(H, GWL_STYLE);
    if (!(Style & WS_POPUP) || (Style & WS_CAPTION) == WS_CAPTION) continue;
    if (IsHint(H)) continue;
    // a floating toolbar draws its own caption: a window of its own
    if (dynamic_cast<TkxBarControl*>(FindControl(H))) continue;
    R.push_back(H);
  }
  return R;
}

// The shown top-level windows that are no pop-ups.
std::vector<HWND> TExpSession::Framed() {
  std::vector<HWND> R;
  const std::vector<HWND> P = Popups();
  for (HWND H : VisibleTops())
    if (!Contains(P, H) && !IsHint(H)) R.push_back(H);
  std::sort(R.begin(), R.end());
  return R;
}

std::string TExpSession::Describe(HWND H) {
  std::string S = ClassOf(H);
  if (TWinControl* C = FindControl(H))
    if (!C->Name().empty()) S += " " + U8(C->Name());
  return S;
}

namespace {
// A step whose first point is where the pointer goes.
bool AimsWithThePointer(const TExpStep& S) {
  static const char* const kPointed[] = {"click", "rclick", "dclick", "drag", "move", "wheel"};
  for (const char* K : kPointed)
    if (S.Kind == K) return true;
  return false;
}
}  // namespace

// The window a step's input goes to first: under its first point, or focused.
HWND TExpSession::AimOf(const TExpStep& S) {
  if (AimsWithThePointer(S)) return WindowFromPoint(POINT{S.Int(0), S.Int(1)});
  if (S.Kind == "burst")
    for (const std::string& In : S.Args) {
      const std::vector<std::string> P = SplitInput(In);
      if (P.size() >= 3 && (P[0] == "c" || P[0] == "w"))
        return WindowFromPoint(POINT{std::atoi(P[1].c_str()), std::atoi(P[2].c_str())});
    }
  return GetFocus();
}

HWND TExpSession::TargetOf(const TExpStep& S) {
  if (S.Kind == "click" || S.Kind == "rclick" || S.Kind == "dclick") {
    POINT P{S.Int(0), S.Int(1)};
    return WindowFromPoint(P);
  }
  if (S.Kind == "key") return GetFocus();
  return nullptr;
}

// ---------------------------------------------------------------------------
// choosing a step

TExpStep TExpSession::Choose() {
  TExpContext& R = *FCtx;
  std::vector<std::pair<TExpStep, int>> C;
  auto PointIn = [&](HWND H, int& X, int& Y) {
    RECT Rc;
    GetWindowRect(H, &Rc);
    Rc = OnScreen(Rc);
    X = Rc.left + R.Below(std::max(1, int(Rc.right - Rc.left)));
    Y = Rc.top + R.Below(std::max(1, int(Rc.bottom - Rc.top)));
  };
  auto Mouse = [&](const char* Kind, HWND H, int Weight) {
    int X, Y;
    PointIn(H, X, Y);
    TExpStep S;
    S.Kind = Kind;
    S.Args = {std::to_string(X), std::to_string(Y)};
    S.Note = Describe(H);
    C.push_back({S, Weight});
  };
  const std::vector<HWND> Pops = Popups();
  std::vector<HWND> Targets;
  if (!Pops.empty()) {
    Targets.push_back(Pops.front());
    Descendants(Pops.front(), Targets);
  } else {
    for (HWND T : VisibleTops()) {
      if (!IsWindowEnabled(T)) continue;
      Targets.push_back(T);
      Descendants(T, Targets);
    }
  }
  if (!Targets.empty()) {
    HWND T = Targets[std::size_t(R.Below(int(Targets.size())))];
    Mouse("click", T, Pops.empty() ? 30 : 35);
    T = Targets[std::size_t(R.Below(int(Targets.size())))];
    Mouse("rclick", T, 4);
    T = Targets[std::size_t(R.Below(int(Targets.size())))];
    Mouse("dclick", T, 5);
    T = Targets[std::size_t(R.Below(int(Targets.size())))];
    Mouse("move", T, 2);
    {
      T = Targets[std::size_t(R.Below(int(Targets.size())))];
      int X, Y;
      PointIn(T, X, Y);
      TExpStep S;
      S.Kind = "drag";
      const int Far = R.Below(3) == 0 ? 300 : 40;
      S.Args = {std::to_string(X), std::to_string(Y), std::to_string(X + R.Below(2 * Far + 1) - Far),
                std::to_string(Y + R.Below(2 * Far + 1) - Far)};
      S.Note = Describe(T);
      C.push_back({S, 5});
      TExpStep W;
      W.Kind = "wheel";
      W.Args = {std::to_string(X), std::to_string(Y), R.Below(2) ? "120" : "-120"};
      W.Note = S.Note;
      C.push_back({W, 2});
    }
  }
  if (!Pops.empty()) {
    // outside the pop-up: on a host window, away from it
    std::vector<HWND> Own = FHost->Windows();
    if (!Own.empty() && IsWindowVisible(Own.front())) {
      RECT P, W;
      GetWindowRect(Pops.front(), &P);
      GetWindowRect(Own.front(), &W);
      W = OnScreen(W);
      for (int Try = 0; Try < 4; ++Try) {
        const int X = W.left + R.Below(std::max(1, int(W.right - W.left)));
        const int Y = W.top + R.Below(std::max(1, int(W.bottom - W.top)));
        if (X >= P.left && X < P.right && Y >= P.top && Y < P.bottom) continue;
        TExpStep S;
        S.Kind = "click";
        S.Args = {std::to_string(X), std::to_string(Y)};
        S.Note = "outside the pop-up";
        C.push_back({S, 6});
        break;
      }
    }
  }
  {
    int Total = 0;
    for (const TKey& K : kKeys) Total += K.Weight;
    int Pick = R.Below(Total);
    for (const TKey& K : kKeys) {
      if ((Pick -= K.Weight) >= 0) continue;
      TExpStep S;
      S.Kind = "key";
      S.Args = {std::to_string(K.Vk), std::to_string(K.Mods)};
      S.Note = K.Name;
      C.push_back({S, Pops.empty() ? 30 : 40});
      break;
    }
  }
  {
    TExpStep S;
    S.Kind = "text";
    S.Args = {kWords[R.Below(int(std::size(kWords)))]};
    C.push_back({S, 7});
    TExpStep I;
    I.Kind = "ime";
    I.Args = {kHanzi[R.Below(int(std::size(kHanzi)))]};
    C.push_back({I, 6});
  }
  AddBursts(C);
  AddWindowManagerSteps(C);
  FHost->AddSteps(R, C);
  int Total = 0;
  for (const auto& P : C) Total += P.second;
  int Pick = R.Below(Total);
  TExpStep Chosen = C.front().first;
  for (const auto& P : C)
    if ((Pick -= P.second) < 0) {
      Chosen = P.first;
      break;
    }
  Chosen.Answer = kAnswers[R.Below(int(std::size(kAnswers)))];
  // A host's own steps aim at a part of a control that may lie off the
  // screen: the pointer goes to the screen's edge, and the step says so.
  if (Chosen.Kind != "burst" && AimsWithThePointer(Chosen) && Chosen.Args.size() >= 2) {
    RECT Screen;
    GetWindowRect(GetDesktopWindow(), &Screen);
    Chosen.Args[0] = std::to_string(std::clamp<int>(Chosen.Int(0), Screen.left, Screen.right - 1));
    Chosen.Args[1] = std::to_string(std::clamp<int>(Chosen.Int(1), Screen.top, Screen.bottom - 1));
  }
  return Chosen;
}

void TExpSession::AddBursts(std::vector<std::pair<TExpStep, int>>& Out) {
  TExpContext& R = *FCtx;
  const HWND Focus = GetFocus();
  if (!Focus || !IsWindowVisible(Focus)) return;
  RECT F;
  GetWindowRect(Focus, &F);
  const int Cx = (F.left + F.right) / 2, Cy = (F.top + F.bottom) / 2;
  auto Key = [](unsigned Vk, unsigned Mods = 0) { return "k:" + std::to_string(Vk) + ":" + std::to_string(Mods); };
  auto Add = [&](std::vector<std::string> Inputs, const std::string& Note, int Weight) {
    TExpStep S;
    S.Kind = "burst";
    S.Args = std::move(Inputs);
    S.Note = Note;
    Out.push_back({S, Weight});
  };
  {
    // a key held down or pressed quickly, 2 to 10 times
    static const struct {
      unsigned Vk;
      const char* Name;
    } kHeld[] = {{VK_DOWN, "Down"}, {VK_UP, "Up"},       {VK_NEXT, "PgDn"}, {VK_PRIOR, "PgUp"},
                 {VK_RIGHT, "Right"}, {VK_LEFT, "Left"}, {VK_BACK, "Backspace"}, {VK_RETURN, "Enter"}};
    const auto& K = kHeld[R.Below(int(std::size(kHeld)))];
    const int N = 2 + R.Below(9);
    Add(std::vector<std::string>(std::size_t(N), Key(K.Vk)), std::string(K.Name) + " x" + std::to_string(N), 5);
  }
  {
    // the wheel, then a key that moves the caret or the page
    const unsigned Then[] = {VK_NEXT, VK_PRIOR, VK_DOWN, VK_UP};
    const int Notches = 1 + R.Below(3);
    std::vector<std::string> In;
    for (int I = 0; I < Notches; ++I)
      In.push_back("w:" + std::to_string(Cx) + ":" + std::to_string(Cy) + ":" + (R.Below(2) ? "120" : "-120"));
    In.push_back(Key(Then[R.Below(4)]));
    Add(In, "wheel then a key", 2);
  }
  {
    // words typed quickly, a line break between
    std::vector<std::string> In{std::string("t:") + kWords[R.Below(int(std::size(kWords)))], Key(VK_RETURN),
                                std::string("t:") + kWords[R.Below(int(std::size(kWords)))]};
    if (R.Below(2)) In.push_back(Key(VK_BACK));
    Add(In, "typing", 2);
  }
  {
    // a click in the focused window's top window, then a key at once
    const HWND Top = GetAncestor(Focus, GA_ROOT);
    RECT W;
    GetWindowRect(Top, &W);
    W = OnScreen(W);
    const int X = W.left + R.Below(std::max(1, int(W.right - W.left)));
    const int Y = W.top + R.Below(std::max(1, int(W.bottom - W.top)));
    const unsigned Then[] = {VK_DOWN, VK_UP, VK_RETURN, VK_ESCAPE, VK_TAB};
    Add({"c:" + std::to_string(X) + ":" + std::to_string(Y), Key(Then[R.Below(5)])}, "click then a key", 1);
  }
}

void TExpSession::AddWindowManagerSteps(std::vector<std::pair<TExpStep, int>>& Out) {
  TExpContext& R = *FCtx;
  const std::vector<HWND> Own = FHost->Windows();
  if (Own.empty()) return;
  const int I = R.Below(int(Own.size()));
  if (!IsWindow(Own[std::size_t(I)])) return;
  auto Add = [&](std::vector<std::string> Args, int Weight) {
    TExpStep S;
    S.Kind = "wm";
    S.Args = std::move(Args);
    Out.push_back({S, Weight});
  };
  const std::string W = std::to_string(I);
  if (IsIconic(Own[std::size_t(I)])) {
    Add({"restore", W}, 20);
    return;
  }
  if (!IsWindowVisible(Own[std::size_t(I)])) return;
  auto Delta = [&](int Far) { return std::to_string(R.Below(2 * Far + 1) - Far); };
  Add({"move", W, Delta(240), Delta(160)}, 2);
  Add({"size", W, Delta(120), Delta(90)}, 1);
  Add({"max", W}, 1);
  Add({"min", W}, 1);
  Add({"away"}, 1);
}

// ---------------------------------------------------------------------------
// running a step

void TExpSession::Execute(const TExpStep& S, TAtPress* AtPress) {
  HeadlessBackend& Hb = FCtx->Hb();
  auto Pump = [&] { FCtx->Pump(); };
  const int X = S.Int(0), Y = S.Int(1);
  if (S.Kind == "click" || S.Kind == "rclick") {
    Hb.AdvanceClock(2000);  // never the second click of a double click
    if (AtPress) {
      // what the timers did while the pointer was away, before it comes
      Pump();
      AtPress->Target = TargetOf(S);
      AtPress->Zone = ZoneOf(S);
    }
    Hb.MouseMove(X, Y);
    Pump();
    if (AtPress) AtPress->Popups = Popups();
    Hb.Click(X, Y, S.Kind == "click" ? HeadlessBackend::Left : HeadlessBackend::Right);
    Pump();
  } else if (S.Kind == "dclick") {
    Hb.AdvanceClock(2000);
    Hb.MouseMove(X, Y);
    Pump();
    Hb.DoubleClick(X, Y);
    Pump();
  } else if (S.Kind == "move") {
    Hb.MouseMove(X, Y);
    Pump();
  } else if (S.Kind == "drag") {
    const int X2 = S.Int(2), Y2 = S.Int(3);
    Hb.AdvanceClock(2000);
    Hb.MouseMove(X, Y);
    Pump();
    FDragRest.clear();
    FDragGiven = 0;
    for (int I = 1; I <= 4; ++I) FDragRest.push_back(TPoint(X + (X2 - X) * I / 4, Y + (Y2 - Y) * I / 4));
    FDragHeld = true;
    Hb.MouseDown(X, Y);
    Pump();
    for (std::size_t I = 1; I <= FDragRest.size() + 1 && FDragHeld; ++I) {
      DragOn(I);
      Pump();
    }
  } else if (S.Kind == "wheel") {
    Hb.MouseMove(X, Y);
    Hb.Wheel(X, Y, S.Int(2));
    Pump();
  } else if (S.Kind == "key") {
    Hb.Key(unsigned(S.Int(0)), unsigned(S.Int(1)));
    Pump();
  } else if (S.Kind == "text") {
    TypeText(S.Args.empty() ? std::string() : S.Args[0]);
    Pump();
  } else if (S.Kind == "ime") {
    Hb.CommitText(S.Args.empty() ? std::string() : S.Args[0]);
    Pump();
  } else if (S.Kind == "wait") {
    Hb.AdvanceClock(std::uint32_t(std::max(0, X)));
    Pump();
  } else if (S.Kind == "prop") {
    if (S.Args.size() < 3) return;
    TComponent* Obj = FHost->Root();
    std::string Path = S.Args[0];
    for (std::size_t P = 0; Obj && !Path.empty();) {
      P = Path.find('.');
      const std::string Name = Path.substr(0, P);
      if (Name != "-") Obj = Obj->FindComponent(Utf8ToAnsi(Name));
      Path = P == std::string::npos ? "" : Path.substr(P + 1);
    }
    if (!Obj) {
      FErrors.push_back("walk: no component " + S.Args[0]);
      return;
    }
    SetPropText(Obj, Utf8ToAnsi(S.Args[1]), Utf8ToAnsi(S.Args[2]));
    Pump();
  } else if (S.Kind == "sql") {
    const std::vector<std::string> Files = FHost->Files();
    const std::size_t I = std::size_t(std::max(0, X));
    if (I >= Files.size() || S.Args.size() < 2) return;
    {
      pvsql::Db Db(Files[I]);
      Db.Exec(S.Args[1]);
    }
    Rebase();  // what the other program wrote; the program's answer to it is checked
    Pump();
  } else if (S.Kind == "host") {
    if (!FHost->RunHostStep(*FCtx, S)) FErrors.push_back("walk: the host knows no step \"" + S.Line() + "\"");
    Pump();
  } else if (S.Kind == "burst") {
    // Every input goes into the queue before the program reads any: the
    // program handles them one after the other with no paint between.
    for (const std::string& In : S.Args) {
      const std::vector<std::string> P = SplitInput(In);
      auto N = [&](std::size_t I) { return I < P.size() ? std::atoi(P[I].c_str()) : 0; };
      if (P.empty()) continue;
      if (P[0] == "k") {
        Hb.Key(unsigned(N(1)), unsigned(N(2)));
      } else if (P[0] == "w") {
        Hb.MouseMove(N(1), N(2));
        Hb.Wheel(N(1), N(2), N(3));
      } else if (P[0] == "c") {
        Hb.AdvanceClock(2000);  // no double click with an earlier press
        Hb.MouseMove(N(1), N(2));
        Hb.Click(N(1), N(2));
      } else if (P[0] == "t" && P.size() > 1) {
        TypeText(P[1]);
      }
    }
    Pump();
  } else if (S.Kind == "wm") {
    RunWindowManager(S);
    Pump();
  }
}

// Types text key by key: a key down carrying the character, then its release.
void TExpSession::TypeText(const std::string& Text) {
  HeadlessBackend& Hb = FCtx->Hb();
  for (char Ch : Text) {
    unsigned Vk = unsigned(std::toupper(static_cast<unsigned char>(Ch)));
    if (Ch == ' ') Vk = VK_SPACE;
    else if (Ch == '.') Vk = 0xBE;
    Hb.KeyDown(Vk, false, std::string(1, Ch));
    Hb.KeyUp(Vk);
  }
}

// What the desktop's window manager does to one of the host's windows: moves
// or sizes it, maximises, restores or minimises it, or gives the activation
// to another program.
void TExpSession::RunWindowManager(const TExpStep& S) {
  HeadlessBackend& Hb = FCtx->Hb();
  if (S.Args.empty()) return;
  const std::string& Action = S.Args[0];
  if (Action == "away") {
    Hb.ActivateFromDesktop(0);
    return;
  }
  const std::vector<HWND> Own = FHost->Windows();
  const std::size_t I = std::size_t(std::max(0, S.Int(1)));
  if (I >= Own.size() || !IsWindow(Own[I])) return;
  const HWND H = Own[I];
  const auto Id = reinterpret_cast<BackendWindowId>(H);
  RECT R;
  GetWindowRect(H, &R);
  const int A = S.Int(2), B = S.Int(3);
  if (Action == "move") {
    Hb.PlaceFromDesktop(Id, RECT{R.left + A, R.top + B, R.right + A, R.bottom + B});
  } else if (Action == "size") {
    Hb.PlaceFromDesktop(Id, RECT{R.left, R.top, std::max(R.left + 120, R.right + A), std::max(R.top + 80, R.bottom + B)});
  } else if (Action == "max") {
    Hb.PlaceFromDesktop(Id, RECT{0, 0, 1920, 1040});
  } else if (Action == "min") {
    Hb.MinimizeFromDesktop(Id, true);
  } else if (Action == "restore") {
    Hb.MinimizeFromDesktop(Id, false);
  }
}

bool TExpSession::IsEditStep(const TExpStep& S) {
  auto KeyEdits = [](unsigned Vk, unsigned Mods) {
    for (const TKey& K : kKeys)
      if (K.Vk == Vk && K.Mods == Mods) return K.Edits;
    return true;
  };
  if (S.Kind == "key") return KeyEdits(unsigned(S.Int(0)), unsigned(S.Int(1)));
  if (S.Kind == "burst") {
    // a burst of keys that edit nothing and of wheel notches edits nothing
    for (const std::string& In : S.Args) {
      const std::vector<std::string> P = SplitInput(In);
      if (P.empty() || P[0] == "w") continue;
      if (P[0] != "k" || P.size() < 3) return true;
      if (KeyEdits(unsigned(std::atoi(P[1].c_str())), unsigned(std::atoi(P[2].c_str())))) return true;
    }
    return false;
  }
  return S.Kind != "wait" && S.Kind != "move" && S.Kind != "wheel" && S.Kind != "wm";
}

TExpSession::TTyping TExpSession::TypingState() {
  TTyping T;
  HWND F = GetFocus();
  TWinControl* C = F ? FindControl(F) : nullptr;
  if (!C) return T;
  auto* Link = dynamic_cast<TFieldDataLink*>(reinterpret_cast<TDataLink*>(C->Perform(CM_GETDATALINK, 0, 0)));
  if (!Link || !Link->Field() || !Link->DataSet() || !Link->DataSet()->Active()) return T;
  T.Editor = F;
  T.Control = C;
  T.Text = C->Text();
  T.Record = Link->DataSet()->Bookmark() + "/" + Link->FieldName();
  return T;
}

std::vector<TExpViolation> TExpSession::Run(const TExpStep& Step, int Index) {
  std::vector<TExpViolation> Out;
  FCurrent = Step;
  FDialogs = 0;
  FIdle = 0;
  FDragHeld = false;
  InstallAnswerer();
  const std::vector<HWND> PopsBefore = Popups();
  const HWND TargetBefore = TargetOf(Step);
  const HWND AimBefore = AimOf(Step);
  const std::string ZoneBefore = ZoneOf(Step);
  const TTyping Typing = TypingState();
  AllowBefore(Step);
  try {
    Execute(Step);
  } catch (Exception& E) {
    FErrors.push_back("exception: " + U8(E.Message));
  } catch (std::exception& E) {
    FErrors.push_back(std::string("exception: ") + E.what());
  }
  CheckErrors(Out, Index);
  CheckTyping(Step, Typing, Out, Index);
  if (Out.empty()) CheckShownIsStored(Out, Index);
  CheckPopupPlace(Step, PopsBefore, AimBefore, Out, Index);
  CheckReopen(Step, PopsBefore, TargetBefore, ZoneBefore, Out, Index);
  CheckErrors(Out, Index);
  // the now-and-then oracles follow the step's place in its walk
  const int At = Step.At >= 0 ? Step.At : Index;
  CheckScreen(Out, Index, At);
  CheckFiles(Step, Out, Index);
  if (Out.empty() && (FRoundTrip == rtEveryStep || (FRoundTrip == rtSometimes && At % kRoundTripEvery == kRoundTripEvery - 1)))
    CheckRoundTrip(Out, Index);
  return Out;
}

// A form written to a window description and read into a fresh form, whose
// windows are then made, writes the same description: nothing the program set
// (before the windows existed or while the user worked) is lost by the
// description or by making the windows. Only forms of the plain form class
// are read again: a program window's class reads its own shipped description
// first, which a second reading would add to. The fresh form is shown
// without the activation and freed again; its screen is not
// compared with the original's, whose focus, hot parts and scrolling the
// description does not hold.
void TExpSession::CheckRoundTrip(std::vector<TExpViolation>& Out, int Index) {
  auto* Form = dynamic_cast<TForm*>(FHost->Root());
  if (!Form || Form->ClassName() != "TForm" || !Popups().empty() || AutoHidePanelOut()) return;
  const HWND Focus = GetFocus(), Active = GetActiveWindow();
  std::string Failed;
  AnsiString First, Second;
  TComponent* Fresh = nullptr;
  try {
    First = WriteComponentToText(Form);
    Fresh = ReadComponentFromText(First, nullptr);
    if (auto* F = dynamic_cast<TCustomForm*>(Fresh)) {
      // Shown without taking the activation: an activated form gives the
      // focus to its active control, which a user's return to the form
      // enters, and entering changes some controls (an unchecked radio
      // button checks itself) in a way no description holds. The original
      // keeps the activation, so neither form's control is entered anew.
      F->SetEnabled(false);
      F->Show();
      FCtx->Pump();
      F->SetEnabled(true);
      // The window manager maximised the original where it chose; the fresh
      // form is given that same place, as the window manager would, so that
      // what its controls align to is the same size.
      if (IsZoomed(Form->Handle())) {
        RECT R;
        GetWindowRect(Form->Handle(), &R);
        SetWindowPos(F->Handle(), nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    FCtx->Pump();
    Second = WriteComponentToText(Fresh);
  } catch (Exception& E) {
    Failed = U8(E.Message);
  } catch (std::exception& E) {
    Failed = E.what();
  }
  if (Fresh) {
    try {
      Fresh->Free();
    } catch (...) {
    }
  }
  FCtx->Pump();
  if (Active && IsWindow(Active) && IsWindowVisible(Active)) SetActiveWindow(Active);
  if (Focus && IsWindow(Focus) && GetFocus() != Focus && IsWindowVisible(Focus)) SetFocus(Focus);
  FCtx->Pump();
  FErrors.clear();  // what the fresh form said is no step's
  if (!Failed.empty()) {
    Out.push_back({"roundtrip", Describe(Form->Handle()) + " written and read back fails: " + Failed, Index});
    return;
  }
  // The form's own lines aside (its name, "Name_1" for the fresh one; its
  // place, size, state and active control, which the window manager and the
  // activation set), its components line by line.
  auto Lines = [](const AnsiString& T) {
    std::vector<std::string> L;
    std::size_t P = 0;
    bool Inside = false;
    while (P < T.size()) {
      std::size_t E = T.find('\n', P);
      if (E == std::string::npos) E = T.size();
      const std::string Line = U8(T.substr(P, E - P));
      Inside = Inside || Line.rfind("  object ", 0) == 0 || Line.rfind("  inherited ", 0) == 0;
      if (Inside) L.push_back(Line);
      P = E + 1;
    }
    return L;
  };
  // PV_EXPLORE_ROUNDTRIP names a prefix for the two descriptions (PREFIX_written.txt, PREFIX_again.txt).
  if (const char* Dump = std::getenv("PV_EXPLORE_ROUNDTRIP"); Dump && *Dump) {
    for (const auto& [Suffix, Text] : {std::pair<const char*, const AnsiString*>{"_written.txt", &First}, {"_again.txt", &Second}})
      if (FILE* F = std::fopen((std::string(Dump) + Suffix).c_str(), "wb")) {
        const std::string U = U8(*Text);
        std::fwrite(U.data(), 1, U.size(), F);
        std::fclose(F);
      }
  }
  // The names only (the component and the property), so that a shorter walk
  // losing the same property is the same violation whatever its value.
  auto NameAt = [](const std::vector<std::string>& L, std::size_t I) {
    if (I >= L.size()) return std::string("(the end)");
    std::string Owner;
    const std::size_t Depth = L[I].find_first_not_of(' ');
    for (std::size_t J = I; J-- > 0;) {
      const std::size_t D = L[J].find_first_not_of(' ');
      if (D < Depth && L[J].compare(D, 7, "object ") == 0) {
        Owner = L[J].substr(D + 7, L[J].find(':') - D - 7) + ".";
        break;
      }
    }
    const std::string Line = L[I].substr(Depth == std::string::npos ? 0 : Depth);
    return Owner + Line.substr(0, Line.find(" ="));
  };
  // what reading leaves out by rule is compared in neither text
  const std::vector<TExpAllowed> Dropped = FHost->DroppedOnReading();
  auto Kept = [&](const std::vector<std::string>& L) {
    std::vector<std::string> K;
    for (std::size_t J = 0; J < L.size(); ++J) {
      const std::string N = NameAt(L, J);
      if (std::none_of(Dropped.begin(), Dropped.end(), [&](const TExpAllowed& D) { return D.Text == N; }))
        K.push_back(L[J]);
    }
    return K;
  };
  const std::vector<std::string> A = Kept(Lines(First)), B = Kept(Lines(Second));
  if (A == B) return;
  std::size_t I = 0;
  while (I < A.size() && I < B.size() && A[I] == B[I]) ++I;
  auto Name = [&](const std::vector<std::string>& L) { return NameAt(L, I); };
  if (std::getenv("PV_EXPLORE_TRACE"))
    std::fprintf(stderr, "  written: %s\n  again:   %s\n", I < A.size() ? A[I].c_str() : "", I < B.size() ? B[I].c_str() : "");
  Out.push_back({"roundtrip", Describe(Form->Handle()) + " read back from its description and given its windows writes \"" +
                                  Name(B) + "\" where it was written with \"" + Name(A) + "\"",
                 Index});
}

// ---------------------------------------------------------------------------
// the oracles

void TExpSession::CheckErrors(std::vector<TExpViolation>& Out, int Index) {
  const std::vector<TExpAllowed> Allowed = FHost->Allowed();
  for (const std::string& E : FErrors) {
    // "message: TEXT" or "exception: TEXT": the text is matched whole
    const std::size_t Colon = E.find(": ");
    const std::string Text = Colon == std::string::npos ? E : E.substr(Colon + 2);
    bool Ok = false;
    for (const TExpAllowed& A : Allowed) Ok = Ok || ExpAllowedMatches(A.Text, Text);
    if (const char* Log = std::getenv("PV_EXPLORE_ERRORS"); Log && *Log)
      if (FILE* F = std::fopen(Log, "a")) {
        std::fprintf(F, "%s\t%s\t%s\n", FHostName.c_str(), Ok ? "allowed" : "not", E.c_str());
        std::fclose(F);
      }
    if (!Ok) Out.push_back({"errors", E, Index});
  }
  FErrors.clear();
}

// Text typed into a data-aware editor is not lost: a step that is no edit and
// changes the editor's text without writing it to the field must be undone by
// Ctrl+Z.
void TExpSession::CheckTyping(const TExpStep& Step, const TTyping& Before, std::vector<TExpViolation>& Out,
                              int Index) {
  if (!Before.Editor || IsEditStep(Step)) return;
  if (Step.Kind != "key" && TargetOf(Step) != Before.Editor) return;
  if (!IsWindow(Before.Editor) || FindControl(Before.Editor) != Before.Control) return;
  const TTyping After = TypingState();
  if (After.Editor != Before.Editor || After.Record != Before.Record || After.Text == Before.Text) return;
  auto* Link = dynamic_cast<TFieldDataLink*>(reinterpret_cast<TDataLink*>(After.Control->Perform(CM_GETDATALINK, 0, 0)));
  auto Plain = [](std::string S) {
    S.erase(std::remove(S.begin(), S.end(), '\r'), S.end());
    return S;
  };
  if (Link && Link->Field() && Plain(Link->Field()->AsString()) == Plain(Before.Text)) return;  // written
  FCtx->Hb().Key('Z', HeadlessBackend::Ctrl);
  FCtx->Pump();
  const std::string Back = IsWindow(Before.Editor) ? std::string(Before.Control->Text()) : std::string();
  if (Back != Before.Text)
    Out.push_back({"typing",
                   "\"" + Step.Line() + "\" changed the text of " + Describe(Before.Editor) +
                       " without writing it, and Ctrl+Z does not bring it back (" +
                       std::to_string(Before.Text.size()) + " bytes before, " + std::to_string(After.Text.size()) +
                       " after, " + std::to_string(Back.size()) + " after Ctrl+Z)",
                   Index});
}

// What a data-aware text editor shows is stored or pending: once its record
// is no longer being edited, the field holds the editor's text (else what was
// typed would vanish at the next reload).
void TExpSession::CheckShownIsStored(std::vector<TExpViolation>& Out, int Index) {
  const TTyping T = TypingState();
  if (!T.Editor) return;
  auto* Link = dynamic_cast<TFieldDataLink*>(reinterpret_cast<TDataLink*>(T.Control->Perform(CM_GETDATALINK, 0, 0)));
  if (!Link || !Link->Field() || Link->DataSet()->State() != dsBrowse || Link->IsModified()) return;
  const TFieldType Type = Link->Field()->DataType();
  if (Type != ftString && Type != ftMemo && Type != ftWideString && Type != ftFixedChar) return;
  auto Plain = [](std::string S) {
    S.erase(std::remove(S.begin(), S.end(), '\r'), S.end());
    return S;
  };
  if (Plain(T.Text) == Plain(Link->Field()->AsString())) return;
  Out.push_back({"typing",
                 Describe(T.Editor) + " shows a text its field does not hold while the record is not being edited (" +
                     std::to_string(T.Text.size()) + " bytes shown, " +
                     std::to_string(Link->Field()->AsString().size()) + " in the field)",
                 Index});
}

// A pop-up that closed opens again by the gesture that opened it.
std::string TExpSession::ZoneOf(const TExpStep& S) {
  if (S.Kind != "click" && S.Kind != "rclick" && S.Kind != "dclick") return {};
  std::string Zone = FHost->ZoneAt(S.Int(0), S.Int(1));
  // On a bar the part is the item under the point: a bar's items move when
  // the bar changes (a child's buttons leave the menu bar when it is no
  // longer maximized), and the same place may then hold another item or none.
  POINT P{S.Int(0), S.Int(1)};
  if (auto* Bar = dynamic_cast<TCustomkxBarControl*>(FindControl(WindowFromPoint(P)))) {
    const TPoint Client = Bar->ScreenToClient(TPoint(P.x, P.y));
    TkxBarItemControl* Item = Bar->ItemAtPos(Client);
    Zone += " item " + (Item && Item->Item() ? U8(Item->Item()->Name()) : std::string("none"));
    // On a combo item a press on its button drops its list down, one on its
    // text enters the text: a moved bar may put the other under the point.
    if (auto* Combo = dynamic_cast<TCustomkxBarComboControl*>(Item)) {
      const TRect B = Combo->ComboItem() && !Combo->ComboItem()->ShowEditor() ? Combo->ItemRect() : Combo->ButtonRect();
      const bool OnButton = Client.x >= B.left && Client.x < B.right && Client.y >= B.top && Client.y < B.bottom;
      Zone += OnButton ? " button" : " text";
    }
    // A toolbar's mark is a part of its own, and a style puts its edge
    // elsewhere: the bar's border beside it is no press on the mark.
    if (auto* Toolbar = dynamic_cast<TkxBarControl*>(Bar); Toolbar && Toolbar->IsMarkVisible()) {
      TRect Mark;
      Toolbar->GetMarkRect(Mark);
      if (Client.x >= Mark.left && Client.x < Mark.right && Client.y >= Mark.top && Client.y < Mark.bottom)
        Zone += " mark";
    }
  }
  // On an editor the part is its button under the point, its text or its
  // edge: a font or a style changed moves and sizes them.
  for (TWinControl* C = FindControl(WindowFromPoint(P)); C; C = C->Parent())
    if (auto* Edit = dynamic_cast<TuxCustomEdit*>(C)) {
      if (Edit->HandleAllocated()) {
        const TPoint Q = Edit->ScreenToClient(TPoint(P.x, P.y));
        const int Button = Edit->GetButtonIndexAt(Q);
        const TRect Text = Edit->GetViewInfo()->ClientRect;
        const bool InText = Q.x >= Text.left && Q.x < Text.right && Q.y >= Text.top && Q.y < Text.bottom;
        Zone += Button >= 0 ? " button " + std::to_string(Button) : InText ? " text" : " edge";
      }
      break;
    }
  // A press on a window's frame is no press on its inside: a window that
  // moved by a few pixels may have its border under the point now.
  if (HWND Under = WindowFromPoint(P)) {
    RECT Client;
    GetClientRect(Under, &Client);
    POINT Q = P;
    ScreenToClient(Under, &Q);
    if (!PtInRect(&Client, Q)) Zone += " frame";
  }
  return Zone;
}

void TExpSession::CheckReopen(const TExpStep& Step, const std::vector<HWND>& Before, HWND TargetBefore,
                              const std::string& ZoneBefore, std::vector<TExpViolation>& Out, int Index) {
  // Keys count as a gesture where they open a pop-up of the focused control
  // whatever came before (Enter or a letter may open one only in a menu mode
  // an earlier step began).
  const bool OpeningKey = Step.Kind == "key" && ((Step.Int(0) == VK_DOWN && Step.Int(1) == HeadlessBackend::Alt) ||
                                                 ((Step.Int(0) == VK_F4 || Step.Int(0) == VK_F9) && Step.Int(1) == 0));
  // A double click is no gesture here: its second press on a button closes
  // what the first opened, and whether anything stays open depends on what
  // the first press had to finish first (an edit posted).
  const bool Gesture = Step.Kind == "click" || Step.Kind == "rclick" || OpeningKey;
  std::vector<HWND> Now = Popups();
  bool Opened = false;
  for (HWND P : Now)
    if (!Contains(Before, P)) {
      Opened = true;
      if (Gesture && TargetBefore) FOpen.push_back({P, Step, TargetBefore, ZoneBefore, Index, Framed()});
      if (std::getenv("PV_EXPLORE_TRACE")) std::fprintf(stderr, "  pop-up %s opened\n", Describe(P).c_str());
      break;
    }
  std::vector<TPopupOpen> Closed;
  for (auto It = FOpen.begin(); It != FOpen.end();) {
    if (!IsWindow(It->Popup) || !IsWindowVisible(It->Popup)) {
      Closed.push_back(*It);
      It = FOpen.erase(It);
    } else {
      ++It;
    }
  }
  if (Closed.empty() || Opened || !Now.empty()) return;
  const TPopupOpen E = Closed.back();
  if (TargetOf(E.Opener) != E.Target || !IsWindowVisible(E.Target) || !IsWindowEnabled(E.Target)) return;
  if (ZoneOf(E.Opener) != E.Zone) return;  // the gesture aims at another part now
  // A pick that opened or closed a window (the customizing window, a dialog
  // left open) changed what the gesture means.
  if (Framed() != E.Framed) return;
  // A press on a window a modal or customizing window disabled only brings
  // that window forward when it is not the active one: that press is no try
  // at the pop-up; the next one is. (Should it open the pop-up after all, it
  // did open again.)
  if (E.Opener.Kind == "click" || E.Opener.Kind == "rclick") {
    const HWND Root = GetAncestor(E.Target, GA_ROOT);
    const HWND Forward = Root && !IsWindowEnabled(Root) ? GetWindow(Root, GW_ENABLEDPOPUP) : nullptr;
    if (Forward && GetActiveWindow() != Forward) {
      const std::vector<HWND> Earlier = Popups();
      AllowBefore(E.Opener);
      Execute(E.Opener);
      for (HWND P : Popups())
        if (!Contains(Earlier, P)) {
          FCtx->Hb().Key(VK_ESCAPE);
          FCtx->Pump();
          return;
        }
      if (Framed() != E.Framed) return;
    }
  }
  const std::vector<HWND> Pre = Popups();
  TAtPress AtPress{{}, E.Target, E.Zone};  // a key has no press to meet
  AllowBefore(E.Opener);
  Execute(E.Opener, &AtPress);
  // A bar's menu may unfold or slide out on the clock's timer: it shows only
  // once the clock moves on, as the user sees it a moment later.
  auto LetAnimationEnd = [&] {
    for (int I = 0; I < 200 && kxBarAnimationRunning(); ++I) {
      FCtx->Hb().AdvanceClock(10);
      FCtx->Pump();
    }
  };
  LetAnimationEnd();
  // The time the pointer takes to come lets timers run: a panel that hides
  // itself once the pop-up closed may slide away under the point, and the
  // press then lands on another window or part; it is no repeat of the
  // gesture. (What moves only when the pointer comes still gets a verdict.)
  const bool Moved = AtPress.Target != E.Target || AtPress.Zone != E.Zone;
  if (Moved && std::getenv("PV_EXPLORE_TRACE"))
    std::fprintf(stderr, "  no repeat of \"%s\": %s (part \"%s\") is under the point now\n",
                 E.Opener.Line().c_str(), Describe(AtPress.Target).c_str(), AtPress.Zone.c_str());
  auto NewSince = [&](const std::vector<HWND>& Earlier) {
    HWND New = nullptr;
    for (HWND P : Popups())
      if (!Contains(Earlier, P)) New = P;
    return New;
  };
  HWND Again = NewSince(Pre);
  // The pointer's arrival may open the pop-up by itself (a bar still in the
  // dropped-down part of its menu mode opens the menu of the item the pointer
  // selects), and the press on the item whose menu is open then closes it, as
  // on a menu bar: the next click must open it.
  bool ArrivalOpened = false;
  for (HWND P : AtPress.Popups) ArrivalOpened = ArrivalOpened || !Contains(Pre, P);
  if (!Again && ArrivalOpened && !Moved) {
    const std::vector<HWND> Closed = Popups();
    AllowBefore(E.Opener);
    Execute(E.Opener);
    LetAnimationEnd();
    Again = NewSince(Closed);
  }
  if (Moved) {
    if (Again) {
      FCtx->Hb().Key(VK_ESCAPE);
      FCtx->Pump();
    }
    return;
  }
  if (!Again) {
    Out.push_back({"reopen",
                   "the pop-up that \"" + E.Opener.Line() + "\" opened (step " + std::to_string(E.Index + 1) +
                       ") does not open again by the same gesture after \"" + Step.Line() + "\" closed it" +
                       (ArrivalOpened ? " (the pointer's arrival opened it and the press closed it; a second "
                                        "click opens nothing)"
                                      : ""),
                   Index});
    return;
  }
  FCtx->Hb().Key(VK_ESCAPE);
  FCtx->Pump();
  if (IsWindow(Again) && IsWindowVisible(Again)) FOpen.push_back({Again, E.Opener, E.Target, E.Zone, E.Index, E.Framed});
}

// A pop-up opens at its owner: a menu, a drop-down or a list the step opened
// touches the window the step aimed at (a floating bar's menu belongs to the
// frame but opens at the bar) or the window that owns it, wherever the window
// manager put that window.
void TExpSession::CheckPopupPlace(const TExpStep& Step, const std::vector<HWND>& Before, HWND TargetBefore,
                                  std::vector<TExpViolation>& Out, int Index) {
  auto Text = [](const RECT& R) {
    return "(" + std::to_string(R.left) + "," + std::to_string(R.top) + ")-(" + std::to_string(R.right) + "," +
           std::to_string(R.bottom) + ")";
  };
  for (HWND P : Popups()) {
    if (Contains(Before, P)) continue;
    RECT Pr;
    GetWindowRect(P, &Pr);
    if (Pr.right <= Pr.left || Pr.bottom <= Pr.top) continue;  // nothing of it shows
    const HWND Aimed = TargetBefore && IsWindow(TargetBefore) ? GetAncestor(TargetBefore, GA_ROOT) : nullptr;
    const HWND Owner = GetWindow(P, GW_OWNER);
    // the owner's own floating windows (a menu bar or toolbar floated off
    // the frame) are where its menus open too
    // the control the step aimed at counts too: a drop-down opens below its
    // editor even where the form, sized small, no longer shows that editor
    std::vector<HWND> Near1{Aimed, Owner};
    // (an editor parked off the screen, out of its cell, is no place to open at)
    if (TargetBefore && IsWindow(TargetBefore) && TargetBefore != Aimed) {
      RECT Tr, Sr, Both;
      GetWindowRect(TargetBefore, &Tr);
      GetWindowRect(GetDesktopWindow(), &Sr);
      if (IntersectRect(&Both, &Tr, &Sr)) Near1.push_back(TargetBefore);
    }
    for (HWND T : VisibleTops())
      if (T != P && Owner && GetWindow(T, GW_OWNER) == Owner && !Contains(Near1, T)) Near1.push_back(T);
    // a bar's menu opens beside its item on the bar that holds it, also where
    // the bar's form, sized small, shows nothing of that bar
    if (auto* Menu = dynamic_cast<TkxBarSubMenuControl*>(FindControl(P)))
      if (TCustomkxBarControl* Bar = Menu->ParentBar(); Bar && Bar->HandleAllocated()) Near1.push_back(Bar->Handle());
    HWND Shown = nullptr;
    bool Near = false;
    RECT Screen;
    GetWindowRect(GetDesktopWindow(), &Screen);
    for (HWND W : Near1) {
      if (!W || W == P || !IsWindowVisible(W)) continue;
      RECT Or, Both;
      GetWindowRect(W, &Or);
      // a pop-up of a window off the screen is kept on the screen
      if (!IntersectRect(&Both, &Or, &Screen)) {
        Near = true;
        continue;
      }
      if (!Shown) Shown = W;
      InflateRect(&Or, 12, 12);
      Near = Near || IntersectRect(&Both, &Pr, &Or);
    }
    if (std::getenv("PV_EXPLORE_TRACE") && TargetBefore && IsWindow(TargetBefore)) {
      RECT Tr;
      GetWindowRect(TargetBefore, &Tr);
      std::fprintf(stderr, "  pop-up %s from %s at %s\n", Text(Pr).c_str(), Describe(TargetBefore).c_str(), Text(Tr).c_str());
    }
    if (!Shown || Near) continue;
    RECT Or;
    GetWindowRect(Shown, &Or);
    Out.push_back({"place", Describe(P) + " opened at " + Text(Pr) + ", away from its owner " + Describe(Shown) +
                                " at " + Text(Or),
                   Index});
  }
}

// The screen equals a full repaint of the same windows.
void TExpSession::CheckScreen(std::vector<TExpViolation>& Out, int Index, int At) {
  HeadlessBackend& Hb = FCtx->Hb();
  // The caret blinks, and a repaint shows it again at once: both pictures are
  // taken with it hidden.
  const bool CaretHidden = HideCaret(nullptr);
  if (CaretHidden) FCtx->Pump();
  struct TShowCaret {
    bool On;
    ~TShowCaret() {
      if (On) ShowCaret(nullptr);
    }
  } Restore{CaretHidden};
  for (HWND H : VisibleTops()) {
    const auto Id = reinterpret_cast<BackendWindowId>(H);
    const HeadlessBackend::Window* W = Hb.FindWindow(Id);
    BackendImage Img = Hb.WindowImage(Id);
    if (!W || !Img.pixels || !W->visible) continue;
    // A window nothing was presented to since it was last compared is
    // compared every fourth step only (a change that asked for no repaint
    // stays on screen until then); a replay compares every window every step.
    auto Last = FPresents.find(H);
    if (!FThorough && At % 4 != 3 && Last != FPresents.end() && Last->second == W->presents) continue;
    // the buffer is kept from check to check: a fresh one of a large window
    // costs more in page faults than the comparison
    std::vector<std::uint32_t>& Shown = FShownBuffer;
    const int Wd = Img.width, Ht = Img.height;
    Shown.resize(std::size_t(Wd) * std::size_t(Ht));
    for (int Y = 0; Y < Ht; ++Y)
      std::memcpy(&Shown[std::size_t(Y) * std::size_t(Wd)], Img.pixels + std::size_t(Y) * std::size_t(Img.stride),
                  std::size_t(Wd) * sizeof(std::uint32_t));
    RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    FCtx->Pump();
    W = Hb.FindWindow(Id);
    if (!W) continue;
    FPresents[H] = W->presents;
    Img = Hb.WindowImage(Id);
    if (!Img.pixels || Img.width != Wd || Img.height != Ht) continue;
    // the window manager's pixels, valid until it next runs
    const std::uint32_t* Full = Img.pixels;
    int N = 0, L = Wd, T = Ht, R = -1, B = -1;
    for (int Y = 0; Y < Ht; ++Y) {
      const std::size_t Row = std::size_t(Y) * std::size_t(Wd);
      // rows alike to the byte are the rule; only others are looked at pixel by pixel
      if (std::memcmp(&Shown[Row], &Full[Row], std::size_t(Wd) * sizeof(std::uint32_t)) == 0) continue;
      for (int X = 0; X < Wd; ++X) {
        const std::size_t I = Row + std::size_t(X);
        if ((Shown[I] & 0xFFFFFF) == (Full[I] & 0xFFFFFF)) continue;
        ++N;
        L = std::min(L, X);
        T = std::min(T, Y);
        R = std::max(R, X);
        B = std::max(B, Y);
      }
    }
    if (!N) continue;
    FFullPixels.assign(Full, Full + std::size_t(Wd) * std::size_t(Ht));
    RECT Wr;
    GetWindowRect(H, &Wr);
    POINT Mid{Wr.left + (L + R) / 2, Wr.top + (T + B) / 2};
    HWND Under = WindowFromPoint(Mid);
    FShownPixels = Shown;
    FShotWidth = Wd;
    FShotHeight = Ht;
    Out.push_back({"screen",
                   std::to_string(N) + " pixels of " + Describe(H) + " unlike a full repaint, in (" +
                       std::to_string(L) + "," + std::to_string(T) + ")-(" + std::to_string(R) + "," +
                       std::to_string(B) + "), over " + (Under ? Describe(Under) : std::string("nothing")),
                   Index});
  }
}

void TExpSession::SaveLastScreens(const std::string& Prefix) {
  if (FShownPixels.empty()) return;
  auto Save = [&](const std::vector<std::uint32_t>& Px, const std::string& File) {
    TRawImage Img;
    Img.Width = FShotWidth;
    Img.Height = FShotHeight;
    Img.Pixels = Px;
    const TBytes Png = EncodePng(Img);
    if (FILE* F = std::fopen(File.c_str(), "wb")) {
      std::fwrite(Png.data(), 1, Png.size(), F);
      std::fclose(F);
    }
  };
  Save(FShownPixels, Prefix + "_shown.png");
  Save(FFullPixels, Prefix + "_repainted.png");
}

void TExpWrites::Merge(const TExpWrites& O) {
  Tables.insert(O.Tables.begin(), O.Tables.end());
  Rows.insert(O.Rows.begin(), O.Rows.end());
  NewRows.insert(O.NewRows.begin(), O.NewRows.end());
}
bool TExpWrites::AllowsRow(const std::string& Table, long long Row) const {
  return Tables.count(Table) || Rows.count({Table, Row});
}

namespace {

// The table a data set reads: a table's name, or the first after FROM in a query.
std::string TableOf(TDataSet* D) {
  if (auto* T = dynamic_cast<TADOTable*>(D)) return U8(T->TableName());
  if (auto* Q = dynamic_cast<TADOQuery*>(D)) {
    const std::string Sql = U8(Q->SQL()->Text());
    std::string Up = Sql;
    for (char& C : Up) C = char(std::toupper(static_cast<unsigned char>(C)));
    std::size_t P = Up.find(" FROM ");
    if (P == std::string::npos) return {};
    P += 6;
    while (P < Sql.size() && Sql[P] == ' ') ++P;
    std::size_t E = P;
    const char Close = P < Sql.size() && (Sql[P] == '"' || Sql[P] == '[' || Sql[P] == '`') ? (Sql[P] == '[' ? ']' : Sql[P]) : 0;
    if (Close) {
      E = Sql.find(Close, ++P);
      return E == std::string::npos ? std::string() : Sql.substr(P, E - P);
    }
    while (E < Sql.size() && !std::isspace(static_cast<unsigned char>(Sql[E])) && Sql[E] != ';' && Sql[E] != ',') ++E;
    return Sql.substr(P, E - P);
  }
  return {};
}

void AddDataSets(TComponent* C, TExpWrites& W) {
  for (int I = 0; I < C->ComponentCount(); ++I) {
    TComponent* Sub = C->Components(I);
    if (auto* D = dynamic_cast<TDataSet*>(Sub); D && D->Active()) {
      const std::string Table = TableOf(D);
      if (!Table.empty()) {
        W.NewRows.insert(Table);
        const TBookmarkStr B = D->Bookmark();
        if (B.size() == sizeof(long long)) {
          long long Id;
          std::memcpy(&Id, B.data(), sizeof Id);
          W.Rows.insert({Table, Id});
        }
      }
    }
    if (Sub->ComponentCount()) AddDataSets(Sub, W);
  }
}

std::string LowerAscii(std::string S) {
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

std::uint64_t HashBytes(std::uint64_t H, const void* P, std::size_t N) {
  const auto* B = static_cast<const unsigned char*>(P);
  for (std::size_t I = 0; I < N; ++I) H = (H ^ B[I]) * 1099511628211ull;
  return H;
}

}  // namespace

TExpWrites TExpSession::Writable(const TExpStep& Step) {
  TExpWrites W;
  if (FFiles.empty()) return W;
  AddDataSets(Application, W);
  FHost->MayWrite(*FCtx, Step, W);
  return W;
}

void TExpSession::AllowBefore(const TExpStep& Gesture) {
  if (FFiles.empty()) return;
  AddDataSets(Application, FWritable);
  FHost->MayWriteBefore(*FCtx, Gesture, FWritable);
}

std::map<std::string, TExpSession::TTableSnap> TExpSession::Snapshot(void* Handle) {
  auto* Db = static_cast<sqlite3*>(Handle);
  std::map<std::string, TTableSnap> Out;
  std::vector<std::string> Names{"sqlite_master"};
  sqlite3_stmt* St = nullptr;
  if (sqlite3_prepare_v2(Db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &St, nullptr) == SQLITE_OK)
    while (sqlite3_step(St) == SQLITE_ROW)
      Names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(St, 0)));
  sqlite3_finalize(St);
  for (const std::string& Name : Names) {
    std::string Quoted = "\"";
    for (char C : Name) Quoted += C == '"' ? std::string("\"\"") : std::string(1, C);
    Quoted += '"';
    TTableSnap& T = Out[LowerAscii(Name)];
    bool Rowids = Name != "sqlite_master";
    St = nullptr;
    if (!Rowids || sqlite3_prepare_v2(Db, ("SELECT rowid, * FROM " + Quoted).c_str(), -1, &St, nullptr) != SQLITE_OK) {
      sqlite3_finalize(St);
      St = nullptr;
      Rowids = false;
      if (sqlite3_prepare_v2(Db, ("SELECT 0, * FROM " + Quoted).c_str(), -1, &St, nullptr) != SQLITE_OK) {
        sqlite3_finalize(St);
        continue;
      }
    }
    const int N = sqlite3_column_count(St);
    std::uint64_t All = 1469598103934665603ull;
    while (sqlite3_step(St) == SQLITE_ROW) {
      std::uint64_t H = 1469598103934665603ull;
      for (int C = 1; C < N; ++C) {
        const int Type = sqlite3_column_type(St, C);
        H = HashBytes(H, &Type, sizeof Type);
        const void* B = Type == SQLITE_BLOB ? sqlite3_column_blob(St, C) : sqlite3_column_text(St, C);
        H = HashBytes(H, B, std::size_t(sqlite3_column_bytes(St, C)));
        H = HashBytes(H, "\x1f", 1);
      }
      if (Rowids)
        T[sqlite3_column_int64(St, 0)] = H;
      else
        All = HashBytes(All, &H, sizeof H);
    }
    if (!Rowids) T[0] = All;
    sqlite3_finalize(St);
  }
  return Out;
}

void TExpSession::Rebase() {
  for (TFileWatch& W : FFiles) {
    if (!W.Db) continue;
    sqlite3_stmt* St = nullptr;
    if (sqlite3_prepare_v2(static_cast<sqlite3*>(W.Db), "PRAGMA data_version", -1, &St, nullptr) == SQLITE_OK &&
        sqlite3_step(St) == SQLITE_ROW)
      W.Version = sqlite3_column_int64(St, 0);
    sqlite3_finalize(St);
    W.Tables = Snapshot(W.Db);
  }
}

// The files stay sound: every change passes the integrity check, and changes
// only rows the step may write (the data sets' current records before or
// after it or before a gesture an oracle repeated, new rows of their tables,
// what the host lists).
void TExpSession::CheckFiles(const TExpStep& Step, std::vector<TExpViolation>& Out, int Index) {
  TExpWrites Both = FWritable;
  FWritable = Writable(Step);
  Both.Merge(FWritable);
  TExpWrites May;  // SQLite's names know no case
  for (const std::string& T : Both.Tables) May.Tables.insert(LowerAscii(T));
  for (const std::string& T : Both.NewRows) May.NewRows.insert(LowerAscii(T));
  for (const auto& [T, R] : Both.Rows) May.Rows.insert({LowerAscii(T), R});
  for (TFileWatch& W : FFiles) {
    if (!W.Db) continue;
    auto* Db = static_cast<sqlite3*>(W.Db);
    sqlite3_stmt* St = nullptr;
    long long V = -1;
    if (sqlite3_prepare_v2(Db, "PRAGMA data_version", -1, &St, nullptr) == SQLITE_OK && sqlite3_step(St) == SQLITE_ROW)
      V = sqlite3_column_int64(St, 0);
    sqlite3_finalize(St);
    if (V == W.Version) continue;
    W.Version = V;
    std::string Result;
    if (sqlite3_prepare_v2(Db, "PRAGMA integrity_check", -1, &St, nullptr) == SQLITE_OK) {
      while (sqlite3_step(St) == SQLITE_ROW) {
        const unsigned char* T = sqlite3_column_text(St, 0);
        if (!Result.empty()) Result += "; ";
        Result += T ? reinterpret_cast<const char*>(T) : "";
      }
    } else {
      Result = sqlite3_errmsg(Db);
    }
    sqlite3_finalize(St);
    const std::string File = std::filesystem::path(W.Path).filename().string();
    if (Result != "ok") {
      Out.push_back({"files", File + " fails the integrity check: " + Result, Index});
      continue;
    }
    std::map<std::string, TTableSnap> Now = Snapshot(W.Db);
    std::string Wrong;
    auto Note = [&](const std::string& What) {
      if (Wrong.size() < 300) Wrong += (Wrong.empty() ? "" : "; ") + What;
    };
    for (const auto& [Table, Rows] : Now) {
      auto Was = W.Tables.find(Table);
      // SQLite's own record of the keys it gave out changes with new rows
      const bool Any = May.Tables.count(Table) > 0 || (Table == "sqlite_sequence" && !May.NewRows.empty());
      if (Any) continue;
      static const TTableSnap kNone;
      const TTableSnap& Old = Was == W.Tables.end() ? kNone : Was->second;
      if (Was == W.Tables.end()) Note("table " + Table + " made");
      for (const auto& [Id, H] : Rows) {
        auto O = Old.find(Id);
        if (O == Old.end()) {
          if (!May.NewRows.count(Table)) Note(Table + " row " + std::to_string(Id) + " added");
        } else if (O->second != H && !May.AllowsRow(Table, Id)) {
          Note(Table + " row " + std::to_string(Id) + " changed");
        }
      }
      for (const auto& [Id, H] : Old)
        if (!Rows.count(Id) && !May.AllowsRow(Table, Id)) Note(Table + " row " + std::to_string(Id) + " deleted");
    }
    for (const auto& [Table, Rows] : W.Tables)
      if (!Now.count(Table) && !May.Tables.count(Table)) Note("table " + Table + " dropped");
    W.Tables = std::move(Now);
    if (!Wrong.empty())
      Out.push_back({"files", File + " changed where the step wrote nothing: " + Wrong, Index});
  }
}
