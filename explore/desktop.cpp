// The desktop walk (desktop.h): the program in a process of its own on a
// display of the walk's own, driven through the X server.
#include "explore/desktop.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>

#include "explore/formrecords.h"
#include "explore/hosts/hosts.h"
#include "explore/hosts/program.h"
#include "explore/xdisplay.h"
#include "platform/backend/desktop/tests/probeclient.h"
#include "platform/backend/desktop/tests/testsupport.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;
using namespace pvtest;

double SecondsSince(TClock::time_point T) { return std::chrono::duration<double>(TClock::now() - T).count(); }
void Sleep(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// How long the program may take to answer the probe before it counts as hung.
constexpr int kAnswerMs = 10000;
// How long a program that stopped answering may take to end before it counts as hung.
constexpr int kEndingMs = 20000;
// How long a window the program showed may wait for the window manager to map it.
constexpr int kMapMs = 1000;
// How near a pop-up must open to the window it was opened from (a menu's
// shadow, a list's border).
constexpr int kNear = 12;

// A shown top-level window of the program: the program's handle and kind,
// the X server's window and where the X server shows it.
struct TWin {
  std::string Hwnd, Owner, Kind;
  unsigned long Xid = 0;
  TExpRect Place;
  bool Viewable = false;
};

// The program with its probe, installed and started in a folder of its own.
class TProgram {
 public:
  ~TProgram() { Stop(); }
  bool Start(const TExpDesktopOptions& O, TExpDisplay& Dsp, const fs::path& Dir, std::string* Why) {
    std::vector<std::string> Argv;
    if (O.Name == "bookform") {
      // the form over a file of its own, which it makes with its sample books
      for (const char* Sub : {"home/.config", "home/.local/share", "tmp"}) fs::create_directories(Dir / Sub);
      File = Dir / "books.db";
      Argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\"", Dir.string(), O.Program, File.string()};
    } else {
      const fs::path Exe = O.Program;
      const fs::path Data = Exe.parent_path().parent_path() / "data";
      for (const char* Sub : {"bin", "data", "story", "out", "home/.config", "home/.local/share", "tmp"})
        fs::create_directories(Dir / Sub);
      std::error_code Ec;
      fs::create_hard_link(Exe, Dir / "bin" / "penvro", Ec);
      if (Ec) fs::copy_file(Exe, Dir / "bin" / "penvro");
      fs::copy_file(Data / "lib.l", Dir / "data" / "lib.l");
      fs::copy_file(Data / "template.te", Dir / "data" / "template.te");
      Story = Dir / "story" / "novel.t";
      fs::copy_file(Data / "template.te", Story);
      sqlite3* Db = nullptr;
      sqlite3_open(Story.c_str(), &Db);
      sqlite3_exec(Db,
                   "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES "
                   "(1, 0, '第一章', '01', '第一章的正文'), (2, 1, '清晨', '02', '    清晨的雾还没散。'), "
                   "(3, 1, '黄昏', '03', '黄昏'), (4, 0, '第二章', '04', '')",
                   nullptr, nullptr, nullptr);
      sqlite3_close(Db);
      // started in its own folder: what a file dialog shows first and where a
      // name typed into it goes when the walk saves or opens a file
      Argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\"", (Dir / "out").string(),
              (Dir / "bin" / "penvro").string(), Story.string()};
    }
    const std::string Sock = (Dir / "probe.sock").string();
    if (!Probe.Listen(Sock, Why)) return false;
    std::vector<std::string> Env = Dsp.ProgramEnv();
    // every place of the user's own the program writes into (its settings;
    // typing kept at the end when the story's folder cannot take it) is in
    // the walk's folder
    Env.insert(Env.end(), {"PV_PROBE=" + Sock, "HOME=" + (Dir / "home").string(),
                           "XDG_CONFIG_HOME=" + (Dir / "home/.config").string(),
                           "XDG_DATA_HOME=" + (Dir / "home/.local/share").string(), "TMPDIR=" + (Dir / "tmp").string(),
                           "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
    if (!Dsp.HasIm()) Env.push_back("QT_IM_MODULE");
    Proc = Spawn(Argv, nullptr, Env, true);
    if (Proc.pid <= 0) {
      *Why = "the program could not be started";
      return false;
    }
    if (!Probe.Accept(30000)) {
      *Why = "the program never connected to its probe";
      return false;
    }
    return true;
  }
  void Stop() {
    Probe.Close();
    if (Proc.pid > 0) {
      kill(Proc.pid, SIGTERM);
      if (WaitForExit(Proc, 5000) == -1) {
        kill(Proc.pid, SIGKILL);
        WaitForExit(Proc, 5000);
      }
    }
    if (Proc.out >= 0 && Proc.pid <= 0) Proc.out = -1;
  }
  // How the program ended ("" while it runs).
  std::string Ended() {
    if (Proc.pid <= 0) return Death;
    int St = 0;
    if (waitpid(Proc.pid, &St, WNOHANG) != Proc.pid) return "";
    Drain();
    close(Proc.out);
    Proc.pid = -1;
    Death = WIFSIGNALED(St) ? std::string("the program died of ") + strsignal(WTERMSIG(St))
                            : "the program ended with status " + std::to_string(WEXITSTATUS(St));
    Status = WIFEXITED(St) ? WEXITSTATUS(St) : -1;
    return Death;
  }
  // The probe's answer to a command, its lines without the closing "."; false
  // when none came within Ms.
  bool Ask(const std::string& Cmd, std::vector<std::string>& Lines, int Ms = kAnswerMs) {
    Drain();
    return Probe.Ask(Cmd, Lines, Ms, [this] {
      Drain();
      return Ended().empty();
    });
  }
  // What the program wrote to its output and error lately (it must never
  // wait for the walk to read it).
  void Drain() {
    if (Proc.pid <= 0 || Proc.out < 0) return;
    for (pollfd P{Proc.out, POLLIN, 0}; poll(&P, 1, 0) > 0;) {
      char Buf[4096];
      const ssize_t N = read(Proc.out, Buf, sizeof Buf);
      if (N <= 0) break;
      Said.append(Buf, std::size_t(N));
      if (Said.size() > 8192) Said.erase(0, Said.size() - 4096);
    }
  }
  Child Proc;
  fs::path Story;
  fs::path File;  // the book form's data file
  int Status = -1;
  std::string Said;

 private:
  ProbeClient Probe;
  std::string Death;
};

// The messages any of the program's windows may show for a listed bad input.
const std::vector<TExpAllowed>& ProgramAllowed() {
  static const std::vector<TExpAllowed> All = [] {
    std::vector<TExpAllowed> R;
    std::set<std::string> Seen;
    for (const TExpHostEntry& E : ExpHosts()) {
      std::unique_ptr<TExpHost> H = E.Make();
      if (!dynamic_cast<TExpProgramHost*>(H.get())) continue;
      for (const TExpAllowed& A : H->Allowed())
        if (Seen.insert(A.Text).second) R.push_back(A);
    }
    return R;
  }();
  return All;
}

// What the book form may say to a listed bad input: the grid's answers to
// what is typed into its cells and its questions before records go.
const std::vector<TExpAllowed>& BookFormAllowed() {
  static const std::vector<TExpAllowed> All = [] {
    std::vector<TExpAllowed> R =
        ExpGridRecordMessages("a date, price, number or check box cell", "a title, author, chapter or section name");
    R.push_back({"无法打开文件“%s.flt”。系统找不到指定的文件。",
                 "a name typed into the Open dialog of the filter builder (the filter bar's 定制... button, Open) "
                 "that names no file: the dialog asks for no existing file and adds the filter extension, and the "
                 "load says the file is not there"});
    return R;
  }();
  return All;
}

// The characters the input method's first candidate gives for the walk's
// pinyin, which count as typed with the letters.
std::string FirstCandidate(const std::string& Pinyin) {
  static const std::map<std::string, std::string> Hanzi = {
      {"nihao", "你好"}, {"zhongwen", "中文"}, {"xiaoshuo", "小说"}, {"shi", "是"}, {"qingchen", "清晨"}};
  const auto H = Hanzi.find(Pinyin);
  return H == Hanzi.end() ? std::string() : H->second;
}

// One run of the program: steps chosen from what the X server shows, run as X
// input and window-manager requests, and the oracles after each.
class TRun {
 public:
  TRun(TExpDisplay& Dsp, TProgram& P, std::uint64_t Seed, const std::string& Name = "")
      : FDsp(Dsp), FP(P), FRng(Seed), FBook(Name == "bookform") {}

  // The program's shown top-level windows in the order the X server made
  // them, and the top-level window of the focused one.
  bool Windows(std::vector<TWin>& Out, std::string* FocusTop = nullptr) {
    std::vector<std::string> L;
    if (!FP.Ask("windows", L)) return false;
    Out.clear();
    for (const std::string& Line : L) {
      std::istringstream S(Line);
      std::string Tag;
      S >> Tag;
      if (Tag == "w") {
        TWin W;
        S >> W.Hwnd >> W.Xid >> W.Owner >> W.Kind;
        if (!W.Xid) continue;
        W.Place = FDsp.PlaceOf(W.Xid, &W.Viewable);
        Out.push_back(W);
      } else if (Tag == "focus" && FocusTop) {
        std::string Focus;
        S >> Focus >> *FocusTop;
      }
    }
    std::sort(Out.begin(), Out.end(), [](const TWin& A, const TWin& B) { return A.Xid < B.Xid; });
    return true;
  }

  int Below(int N) { return N <= 0 ? 0 : int(FRng() % std::uint64_t(N)); }

  TExpStep Choose() {
    std::vector<TWin> Ws;
    Windows(Ws);
    std::vector<TWin> Framed, Pops;
    int Hidden = -1, AllFramed = 0;  // a minimised window, by its place among all
    for (const TWin& W : Ws) {
      if (W.Kind == "framed" && !W.Viewable && Hidden < 0) Hidden = AllFramed;
      if (W.Kind == "framed") ++AllFramed;
      if (!W.Viewable) continue;
      if (W.Kind == "framed") Framed.push_back(W);
      else if (W.Kind == "popup") Pops.push_back(W);
    }
    TExpStep S;
    auto Point = [&](const TWin& W, bool Top) {
      TExpRect R = W.Place;
      int X = R.L + Below(std::max(1, R.R - R.L)), Y = R.T + Below(std::max(1, R.B - R.T));
      if (Top) Y = R.T + Below(std::max(1, std::min(90, R.B - R.T)));
      X = std::clamp(X, FDsp.Screen.L, FDsp.Screen.R - 1);
      Y = std::clamp(Y, FDsp.Screen.T, FDsp.Screen.B - 1);
      return std::make_pair(X, Y);
    };
    auto Set = [&](const char* Kind, std::vector<std::string> Args) {
      S.Kind = Kind;
      S.Args = std::move(Args);
      return S;
    };
    auto Str = [](int V) { return std::to_string(V); };
    static const char* const kKeys[] = {"Escape", "Tab", "shift+Tab", "Return", "Down", "Up", "Left", "Right",
                                        "alt+Down", "F4", "F9", "F10", "ctrl+z", "Delete", "BackSpace", "Home",
                                        "End", "Prior", "Next", "ctrl+Tab", "ctrl+F4", "space", "ctrl+a", "ctrl+c",
                                        "ctrl+v", "ctrl+s"};
    static const char* const kMenuKeys[] = {"Down", "Up", "Left", "Right", "Return", "Escape", "Escape"};
    static const char* const kWords[] = {"abc", "Hello", "x1", "12", "text here"};
    static const char* const kPinyin[] = {"nihao", "zhongwen", "xiaoshuo", "shi", "qingchen"};
    if (Hidden >= 0 && (Framed.empty() || Below(4) == 0)) return Set("wm", {"restore", Str(Hidden)});
    if (Framed.empty()) return Set("key", {"Escape"});
    const TWin& F = Framed[std::size_t(Below(int(Framed.size())))];
    if (FBook) {
      // A composition left open: clicks on the form's records and keys that
      // move the focus, the window manager now and then, until a key commits it.
      static const char* const kFocusKeys[] = {"Up",  "Down", "Tab",  "shift+Tab", "Next",
                                               "Prior", "Return", "Home", "End",      "alt+Down"};
      static const char* const kCommits[] = {"space", "1", "ctrl+space", "Return"};
      if (FComposing >= 0) {
        if (FComposing >= 1 + Below(3)) return Set("commit", {kCommits[Below(int(std::size(kCommits)))]});
        const int C = Below(100);
        if (C < 50 && ZoneStep(S, Ws, Below(3) != 0)) return S;
        if (C < 85) return Set("key", {kFocusKeys[Below(int(std::size(kFocusKeys)))]});
        if (C < 95) {
          auto [X, Y] = Point(F, false);
          return Set("click", {Str(X), Str(Y)});
        }
      } else {
        const int B = Below(100);
        if (B < 34 && ZoneStep(S, Ws, false)) return S;
        if (B < 41 && FDsp.HasIm()) return Set("compose", {kPinyin[Below(5)]});
        if (B < 47) {
          static const char* const kValues[] = {"1,234.5", "2001-02-03", "-7", "0.5", "42", "abc", "x1"};
          return Set("text", {kValues[Below(int(std::size(kValues)))]});
        }
      }
    }
    int R = Below(100);
    if (!Pops.empty()) {
      const TWin& P = Pops[std::size_t(Below(int(Pops.size())))];
      if (R < 45) {
        auto [X, Y] = Point(P, false);
        return Set("click", {Str(X), Str(Y)});
      }
      if (R < 80) return Set("key", {kMenuKeys[Below(7)]});
      if (R < 85) {
        auto [X, Y] = Point(P, false);
        return Set("wheel", {Str(X), Str(Y), Below(2) ? "1" : "-1"});
      }
      R = Below(100);
    }
    if (R < 32) {
      auto [X, Y] = Point(F, Below(2) == 0);
      return Set("click", {Str(X), Str(Y)});
    }
    if (R < 38) {
      auto [X, Y] = Point(F, false);
      return Set("rclick", {Str(X), Str(Y)});
    }
    if (R < 43) {
      auto [X, Y] = Point(F, false);
      return Set("dclick", {Str(X), Str(Y)});
    }
    if (R < 48) {
      auto [X, Y] = Point(F, Below(2) == 0);
      const int X2 = std::clamp(X + Below(301) - 150, 0, FDsp.Screen.R - 1);
      const int Y2 = std::clamp(Y + Below(201) - 100, 0, FDsp.Screen.B - 1);
      return Set("drag", {Str(X), Str(Y), Str(X2), Str(Y2)});
    }
    if (R < 53) {
      auto [X, Y] = Point(F, false);
      return Set("wheel", {Str(X), Str(Y), Str(Below(2) ? 1 : -1)});
    }
    if (R < 72) return Set("key", {kKeys[Below(int(std::size(kKeys)))]});
    if (R < 77) return Set("text", {kWords[Below(5)]});
    if (R < 81 && FDsp.HasIm()) return Set("ime", {kPinyin[Below(5)]});
    // the window manager
    int Among = 0;
    for (const TWin& W : Ws)
      if (W.Kind == "framed") {
        if (W.Xid == F.Xid) break;
        ++Among;
      }
    const std::string I = Str(Among);
    const int A = Below(100);
    if (A < 30) return Set("wm", {"move", I, Str(Below(401) - 200), Str(Below(301) - 150)});
    if (A < 45) return Set("wm", {"size", I, Str(Below(241) - 120), Str(Below(181) - 90)});
    if (A < 55) return Set("wm", {"max", I});
    if (A < 70) return Set("wm", {"restore", I});
    if (A < 78) return Set("wm", {"min", I});
    if (A < 90) return Set("wm", {"away"});
    return Set("wm", {"activate", I});
  }

  // A click (a double click now and then, a drag from it sometimes) at a
  // point of a zone of the form's grid, zones chosen alike (Records: those of
  // records, their cells and expand buttons); false when none is shown.
  bool ZoneStep(TExpStep& S, const std::vector<TWin>& Ws, bool Records) {
    std::vector<std::string> L;
    if (!FP.Ask("zones", L)) return false;
    const TWin* Top = nullptr;
    std::map<std::string, std::vector<std::pair<int, int>>> Zones;
    for (const std::string& Line : L) {
      std::istringstream In(Line);
      std::string Tag, A;
      In >> Tag >> A;
      if (Tag == "top") {
        for (const TWin& W : Ws)
          if (W.Hwnd == A && W.Viewable) Top = &W;
      } else if (Tag == "z" && Top) {
        int X = 0, Y = 0;
        if (!(In >> X >> Y)) continue;
        const bool Record = A.find("Cell") != std::string::npos || A.find("Record") != std::string::npos ||
                            A.find("Expand") != std::string::npos;
        if (!Records || Record) Zones[A].push_back({Top->Place.L + X, Top->Place.T + Y});
      }
    }
    if (Zones.empty()) return false;
    auto Pick = [&](std::string& Zone) {
      auto It = Zones.begin();
      std::advance(It, Below(int(Zones.size())));
      Zone = It->first;
      return It->second[std::size_t(Below(int(It->second.size())))];
    };
    std::string Zone;
    const auto [X, Y] = Pick(Zone);
    S.Note = Zone;
    if (Below(10) == 0) {
      std::string Other;
      const auto [X2, Y2] = Pick(Other);
      S.Kind = "drag";
      S.Args = {std::to_string(X), std::to_string(Y), std::to_string(X2), std::to_string(Y2)};
      S.Note = Zone + " to " + Other;
    } else {
      S.Kind = Below(6) == 0 ? "dclick" : "click";
      S.Args = {std::to_string(X), std::to_string(Y)};
    }
    return true;
  }

  // The record that has the keyboard, as the form's probe tells it ("TABLE/KEY", "-" for none).
  std::string FocusedRecord() {
    std::vector<std::string> L;
    if (!FP.Ask("focus", L) || L.empty()) return "-";
    std::istringstream In(L[0]);
    std::string Tag, Table, Key;
    if (!(In >> Tag >> Table >> Key) || Tag != "record") return "-";
    return ExpUnescape(Table) + "/" + ExpUnescape(Key);
  }

  // What was typed in the step, with the record that had the keyboard when
  // it was typed: text and pinyin for the record focused before the step
  // (a composition's for the record it was begun in), a paste for the record
  // focused before or after it.
  void NoteTyped(const TExpStep& S, const std::string& Before, bool Pasting) {
    const std::string Arg = S.Args.empty() ? std::string() : S.Args[0];
    if (S.Kind == "compose") FComposeRecord = Before;
    if (S.Kind == "text") FTyped.Typed(FComposing >= 0 ? FComposeRecord : Before, Arg);
    if (S.Kind == "ime" || S.Kind == "compose") FTyped.Typed(Before, Arg + " " + FirstCandidate(Arg));
    if (Pasting) {
      std::vector<std::string> L;
      if (FP.Ask("clipboard", L) && !L.empty()) {
        const std::string Text = ExpUnescape(L[0]);
        FTyped.Typed(Before, Text);
        FTyped.Typed(FocusedRecord(), Text);
      }
    }
    if (S.Kind == "compose") FComposing = 0;
    else if (S.Kind == "commit") FComposing = -1;
    else if (FComposing >= 0) ++FComposing;
  }

  // The form's records against the file: every level shown equals what the
  // file holds for it, and no cell of the file gained text typed for another record.
  void CheckRecords(std::vector<TExpViolation>& Out, int Index) {
    TExpFileTables File;
    std::string Why;
    std::vector<std::string> L;
    if (!FP.Ask("rows", L)) return;
    if (!ExpReadFileTables(FP.File.string(), File, &Why)) {
      Out.push_back({"shown", "the file could not be read: " + Why, Index});
      return;
    }
    for (const std::string& M : ExpShownUnlikeFile(ExpParseShownLevels(L), File)) Out.push_back({"shown", M, Index});
    for (const std::string& M : FTyped.Check(File)) Out.push_back({"typed", M, Index});
  }

  // The file as the program starts over it.
  void StartRecords() {
    TExpFileTables File;
    if (FBook && ExpReadFileTables(FP.File.string(), File)) FTyped.Start(File);
  }

  void Execute(const TExpStep& S) {
    auto N = [&](std::size_t I) { return S.Int(I); };
    if (S.Kind == "click") {
      FDsp.Click(N(0), N(1), 1);
    } else if (S.Kind == "rclick") {
      FDsp.Click(N(0), N(1), 3);
    } else if (S.Kind == "dclick") {
      FDsp.Click(N(0), N(1), 1);
      FDsp.Click(N(0), N(1), 1);
    } else if (S.Kind == "drag") {
      FDsp.MoveTo(N(0), N(1));
      FDsp.Button(1, true);
      for (int K = 1; K <= 4; ++K) {
        Sleep(30);
        FDsp.MoveTo(N(0) + (N(2) - N(0)) * K / 4, N(1) + (N(3) - N(1)) * K / 4);
      }
      Sleep(30);
      FDsp.Button(1, false);
    } else if (S.Kind == "wheel") {
      FDsp.MoveTo(N(0), N(1));
      FDsp.Button(N(2) > 0 ? 4 : 5, true);
      FDsp.Button(N(2) > 0 ? 4 : 5, false);
    } else if (S.Kind == "key") {
      FDsp.Key(S.Args.empty() ? "Escape" : S.Args[0]);
    } else if (S.Kind == "text") {
      FDsp.Type(S.Args.empty() ? "" : S.Args[0]);
    } else if (S.Kind == "ime") {
      FDsp.Key("ctrl+space");
      Sleep(150);
      FDsp.Type(S.Args.empty() ? "" : S.Args[0]);
      Sleep(150);
      FDsp.Key("space");
      Sleep(100);
      FDsp.Key("ctrl+space");
    } else if (S.Kind == "compose") {
      // pinyin on, the letters, and the composition left open
      if (!FDsp.ImActive()) FDsp.Key("ctrl+space");
      Sleep(150);
      FDsp.Type(S.Args.empty() ? "" : S.Args[0]);
      Sleep(150);
    } else if (S.Kind == "commit") {
      // the key that ends a composition (Space, a digit, Enter, Ctrl+Space), then pinyin off
      FDsp.Key(S.Args.empty() ? "space" : S.Args[0]);
      Sleep(150);
      if (FDsp.ImActive()) FDsp.Key("ctrl+space");
    } else if (S.Kind == "wm") {
      RunWindowManager(S);
    }
  }

  void RunWindowManager(const TExpStep& S) {
    if (S.Args.empty()) return;
    const std::string& Action = S.Args[0];
    if (Action == "away") {
      FDsp.Activate(FDsp.Other());
      return;
    }
    std::vector<TWin> Ws;
    Windows(Ws);
    std::vector<TWin> Framed;
    for (const TWin& W : Ws)
      if (W.Kind == "framed") Framed.push_back(W);
    const std::size_t I = std::size_t(std::max(0, S.Int(1)));
    if (Action == "restore" || Action == "activate") {
      // a minimised window shows no more: the program's own list knows it still
      if (I < Framed.size()) {
        if (Action == "restore") FDsp.Maximised(Framed[I].Xid, false);
        FDsp.Activate(Framed[I].Xid);
      }
      return;
    }
    if (I >= Framed.size()) return;
    const TWin& W = Framed[I];
    const int A = S.Int(2), B = S.Int(3);
    const TExpRect& R = W.Place;
    if (Action == "move") {
      // kept on the screen, as a user drags a window
      const int X = std::clamp(R.L + A, FDsp.Screen.L, std::max(FDsp.Screen.L, FDsp.Screen.R - (R.R - R.L)));
      const int Y = std::clamp(R.T + B, FDsp.Screen.T, std::max(FDsp.Screen.T, FDsp.Screen.B - (R.B - R.T)));
      FDsp.MoveResize(W.Xid, X, Y, R.R - R.L, R.B - R.T);
    } else if (Action == "size") {
      FDsp.MoveResize(W.Xid, R.L, R.T, std::max(160, R.R - R.L + A), std::max(120, R.B - R.T + B));
    } else if (Action == "max") {
      FDsp.Maximised(W.Xid, true);
    } else if (Action == "min") {
      FDsp.Minimise(W.Xid);
    }
  }

  // Waits for the program to take what the step gave it: the probe answers
  // between the program's own messages.
  bool Settle(const TExpStep& S) {
    std::vector<std::string> L;
    Sleep(S.Kind == "wm" ? 120 : 40);
    if (!FP.Ask("ping", L)) return false;
    Sleep(15);
    return FP.Ask("ping", L);
  }

  std::vector<TExpViolation> Run(const TExpStep& S, int Index) {
    std::vector<TExpViolation> Out;
    // what the step aims at, as the program and the X server had it before
    std::vector<TWin> Before;
    std::string FocusTop;
    if (!Windows(Before, &FocusTop)) return Dead(Index - 1);
    TExpRect Aim;
    std::string AimTop;  // the top-level window of the window aimed at
    std::string AimOwner;  // its owner, whose bars a key there may reach
    bool Aimed = false;
    const bool Pointed = S.Kind == "click" || S.Kind == "rclick" || S.Kind == "dclick";
    if (Pointed) {
      const int X = S.Int(0), Y = S.Int(1);
      const TWin* Hit = TopAt(Before, X, Y);
      if (Hit) {
        std::vector<std::string> L;
        if (FP.Ask("child " + Hit->Hwnd + " " + std::to_string(X - Hit->Place.L) + " " +
                       std::to_string(Y - Hit->Place.T),
                   L) &&
            !L.empty()) {
          std::istringstream In(L[0]);
          std::string H;
          TExpRect C;
          if (In >> H >> C.L >> C.T >> C.R >> C.B) {
            Aim = {Hit->Place.L + C.L, Hit->Place.T + C.T, Hit->Place.L + C.R, Hit->Place.T + C.B};
            AimTop = Hit->Hwnd;
            Aimed = true;
          }
        }
      }
    } else if (S.Kind == "key" && !FocusTop.empty()) {
      // a key opens what its window has anywhere (F10 the main menu, Alt+Down
      // a list), its floating bars included; a window without bars of its own
      // (a floating panel) passes menu keys to the bars of the window owning it
      for (const TWin& W : Before)
        if (W.Hwnd == FocusTop && W.Viewable) {
          Aim = W.Place;
          AimTop = FocusTop;
          if (W.Owner != "0") AimOwner = W.Owner;
          Aimed = true;
        }
    }
    const std::string Typing = FBook ? FocusedRecord() : std::string();
    bool Popped = false;
    for (const TWin& W : Before) Popped = Popped || (W.Kind == "popup" && W.Viewable);
    const bool Pasting = FBook && ((S.Kind == "key" && !S.Args.empty() &&
                                    (S.Args[0] == "ctrl+v" || S.Args[0] == "shift+Insert")) ||
                                   (Popped && Pointed));
    Execute(S);
    if (!Settle(S)) return Dead(Index);
    if (FBook) NoteTyped(S, Typing, Pasting);
    CheckErrors(Out, Index);
    if (FBook) CheckRecords(Out, Index);
    std::vector<TWin> After;
    if (!Windows(After)) return Dead(Index);
    // A window the step showed may wait for the window manager to map it
    // (a floating bar coming back with its shadow, which showed at once):
    // the windows are taken again once it is shown, within a bound (one that
    // a minimised owner keeps hidden never shows).
    auto Pending = [&] {
      for (const TWin& W : After) {
        bool Old = false;
        for (const TWin& B : Before) Old = Old || B.Xid == W.Xid;
        if (!Old && !W.Viewable) return true;
      }
      return false;
    };
    for (int Waited = 0; Pending() && Waited < kMapMs; Waited += 20) {
      Sleep(20);
      if (!Windows(After)) return Dead(Index);
    }
    // PV_EXPLORE_TRACE: the program's windows after every step
    if (std::getenv("PV_EXPLORE_TRACE"))
      for (const TWin& W : After)
        std::fprintf(stderr, "  %d: %s %s owner %s %s at %s\n", Index, W.Kind.c_str(), W.Hwnd.c_str(), W.Owner.c_str(),
                     W.Viewable ? "shown" : "hidden", W.Place.Text().c_str());
    if (Aimed) {
      // The aimed window's own floating windows (its bars) as they were and
      // are: what opens there belongs to them (a bar's menu opened by a key,
      // the shadow of a bar that comes back with the activation).
      std::vector<TExpRect> Floating;
      for (const std::vector<TWin>* Ws : {&Before, &After})
        for (const TWin& W : *Ws)
          if (W.Kind == "framed" && W.Viewable &&
              (W.Owner == AimTop || (!AimOwner.empty() && (W.Owner == AimOwner || W.Hwnd == AimOwner))))
            Floating.push_back(W.Place);
      CheckPlace(Before, After, Aim, Floating, Out, Index);
    }
    CheckScreen(Out, Index);
    return Out;
  }

  // The program's death or silence as a violation.
  std::vector<TExpViolation> Dead(int Index) {
    std::string E = FP.Ended();
    // A program on its way out (closed by the user or the window manager)
    // serves no more: it is given time to end before its silence counts.
    for (int Waited = 0; E.empty() && Waited < kEndingMs; Waited += 100) {
      Sleep(100);
      E = FP.Ended();
    }
    if (!E.empty()) {
      if (FP.Status == 0) return {{"ended", E, Index}};
      // its last words: an abort's or a sanitizer's message
      std::string Last = FP.Said.substr(FP.Said.size() > 600 ? FP.Said.size() - 600 : 0);
      std::replace(Last.begin(), Last.end(), '\n', ' ');
      return {{"crash", E + (Last.empty() ? "" : ", saying: " + Last), Index}};
    }
    return {{"hang",
             "the program neither answered nor ended within " + std::to_string((kAnswerMs + kEndingMs) / 1000) +
                 " seconds" + Where(),
             Index}};
  }

  // Where the silent program's main thread stands (its functions, innermost
  // first), when a debugger is at hand.
  std::string Where() {
    std::string Bt;
    if (FP.Proc.pid <= 0 || FindOnPath("gdb").empty()) return "";
    RunProcess({"gdb", "-p", std::to_string(FP.Proc.pid), "-batch", "-ex", "bt 12"}, &Bt, 30000);
    std::string Fns;
    std::istringstream Lines(Bt);
    for (std::string L; std::getline(Lines, L);) {
      if (L.rfind('#', 0) != 0) continue;
      const std::size_t At = L.find(" in "), Gap = L.find("  "), Paren = L.find(" (");
      if (At == std::string::npos && Gap == std::string::npos) continue;
      const std::size_t From = At != std::string::npos ? At + 4 : Gap + 2;
      if (Paren == std::string::npos || Paren < From) continue;
      Fns += (Fns.empty() ? "" : " < ") + L.substr(From, Paren - From);
    }
    return Fns.empty() ? "" : ", saying: main thread in " + Fns;
  }

  const TWin* TopAt(const std::vector<TWin>& Ws, int X, int Y) {
    // the topmost in the X server's stacking
    const auto Stack = FDsp.Stack();
    const TWin* Best = nullptr;
    int BestLevel = -1;
    for (const TWin& W : Ws) {
      if (!W.Viewable || !W.Place.Has(X, Y)) continue;
      const unsigned long T = FDsp.TopOf(W.Xid);
      for (int I = 0; I < int(Stack.size()); ++I)
        if (Stack[std::size_t(I)].first == T && I > BestLevel) Best = &W, BestLevel = I;
    }
    return Best;
  }

  void CheckErrors(std::vector<TExpViolation>& Out, int Index) {
    std::vector<std::string> L;
    if (!FP.Ask("messages", L)) return;
    for (std::string M : L) {
      M = ExpUnescape(M);
      bool Ok = false;
      // an error that reached the message loop is shown with a full stop added
      const std::string Bare = !M.empty() && M.back() == '.' ? M.substr(0, M.size() - 1) : M;
      for (const TExpAllowed& A : FBook ? BookFormAllowed() : ProgramAllowed())
        Ok = Ok || ExpAllowedMatches(A.Text, M) || ExpAllowedMatches(A.Text, Bare);
      if (!Ok) Out.push_back({"errors", "message: " + M, Index});
    }
  }

  void CheckPlace(const std::vector<TWin>& Before, const std::vector<TWin>& After, const TExpRect& Aim,
                  const std::vector<TExpRect>& Floating,
                  std::vector<TExpViolation>& Out, int Index) {
    // a pop-up of a window partly off the screen is kept on the screen
    if (!Aim.Inside(FDsp.Screen)) return;
    // The pop-ups that came: each near the window aimed at, a pop-up open
    // before (a sub-menu beside its menu) or another that came and is near
    // (a menu's shadow beside the menu).
    std::vector<const TWin*> New, Placed;
    for (const TWin& P : After) {
      if (P.Kind != "popup" || !P.Viewable || P.Place.Empty()) continue;
      bool Old = false;
      for (const TWin& B : Before) Old = Old || B.Xid == P.Xid;
      if (!Old) New.push_back(&P);
    }
    std::vector<TExpRect> Anchors{Aim};
    Anchors.insert(Anchors.end(), Floating.begin(), Floating.end());
    for (const TWin& B : Before)
      if (B.Kind == "popup" && B.Viewable) Anchors.push_back(B.Place);
    for (bool Grew = true; Grew;) {
      Grew = false;
      for (auto I = New.begin(); I != New.end();) {
        bool Near = false;
        for (const TExpRect& A : Anchors) Near = Near || (*I)->Place.Touches(A, kNear);
        if (!Near) {
          ++I;
          continue;
        }
        Anchors.push_back((*I)->Place);
        I = New.erase(I);
        Grew = true;
      }
    }
    for (const TWin* P : New)
      Out.push_back({"place", "a pop-up opened at " + P->Place.Text() + ", away from the window it was opened from at " +
                                  Aim.Text(),
                     Index});
  }

  static bool SameStack(const std::vector<std::pair<unsigned long, TExpRect>>& A,
                        const std::vector<std::pair<unsigned long, TExpRect>>& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
      if (A[I].first != B[I].first || A[I].second.Text() != B[I].second.Text()) return false;
    return true;
  }

  // The screen equals a full repaint: each of the program's shown windows,
  // where no other window covers it, read from the X server before and after
  // the program repainted everything (the caret hidden for both).
  // Input the program took while the pictures were taken (a key late through
  // the input method, an activation late through the window manager) changed
  // what the repaint draws: the pictures are taken again once it is in.
  void CheckScreen(std::vector<TExpViolation>& Out, int Index) {
    for (int Try = 0; Try < 3; ++Try)
      if (ScreenOnce(Out, Index)) return;
  }

  // The inputs the program had taken before the command answered by L ("ok N P"; -1: not told).
  static long long InputsTaken(const std::vector<std::string>& L) {
    return !L.empty() && L[0].rfind("ok ", 0) == 0 ? std::atoll(L[0].c_str() + 3) : -1;
  }
  // The pictures the program had presented before the command answered by L,
  // or (After) once a repaint was done (-1: not told).
  static long long PicturesPresented(const std::vector<std::string>& L, bool After = false) {
    if (L.empty() || L[0].rfind("ok ", 0) != 0) return -1;
    std::size_t Space = L[0].find(' ', 3);
    if (After && Space != std::string::npos) Space = L[0].find(' ', Space + 1);
    return Space == std::string::npos ? -1 : std::atoll(L[0].c_str() + Space + 1);
  }

  // False when the program took input or presented a picture while the pictures were taken.
  bool ScreenOnce(std::vector<TExpViolation>& Out, int Index) {
    std::vector<std::string> L;
    if (!FP.Ask("hold", L)) return true;
    const long long Inputs = InputsTaken(L);
    std::vector<TWin> Ws;
    Windows(Ws);
    const auto Stack = FDsp.Stack();
    struct TShown {
      TWin W;
      TExpRect R;
      std::vector<TExpRect> Over;
      std::vector<std::uint32_t> Px;
    };
    std::vector<TShown> Shown;
    for (const TWin& W : Ws) {
      if (!W.Viewable) continue;
      TShown S{W, W.Place, {}, {}};
      S.R = {std::max(W.Place.L, FDsp.Screen.L), std::max(W.Place.T, FDsp.Screen.T), std::min(W.Place.R, FDsp.Screen.R),
             std::min(W.Place.B, FDsp.Screen.B)};
      if (S.R.Empty()) continue;
      const unsigned long T = FDsp.TopOf(W.Xid);
      bool Above = false;
      for (const auto& [X, R] : Stack) {
        if (Above) S.Over.push_back(R);
        if (X == T) Above = true;
      }
      S.Px = FDsp.Grab(S.R);
      Shown.push_back(std::move(S));
    }
    // What the program still moves by its timers (a panel sliding out, a
    // scroll going on) is left to come to rest first: only a screen that
    // stays as it is can be held against a repaint. The pictures presented
    // are counted before each look: one presented after the last look (a
    // label editor a timer opens just then) is not in the pictures, and the
    // repaint would hold a screen that changed against them.
    long long Pictures = -1;
    for (int Try = 0;; ++Try) {
      Sleep(40);
      if (!FP.Ask("taken", L)) return true;
      Pictures = PicturesPresented(L);
      bool Still = true;
      for (TShown& S : Shown) {
        std::vector<std::uint32_t> Now = FDsp.Grab(S.R);
        if (Now != S.Px) Still = false, S.Px = std::move(Now);
      }
      if (Still) break;
      if (Try == 40) {
        FP.Ask("release", L);
        return true;  // it never rests (an animation that runs on)
      }
    }
    if (!FP.Ask("repaint", L)) return true;
    if (InputsTaken(L) != Inputs || PicturesPresented(L) != Pictures) {
      FP.Ask("release", L);
      return false;
    }
    const long long Repainted = PicturesPresented(L, true);
    // The windows, as the X server stacks them and as the program lists them,
    // must be the same before the repaint and after the pictures were taken:
    // a window that came or went meanwhile (a hint, a pop-up a timer of the
    // program's closes) leaves pictures of two different screens.
    auto Same = [&] {
      std::vector<TWin> Now;
      if (!SameStack(Stack, FDsp.Stack()) || !Windows(Now) || Now.size() != Ws.size()) return false;
      for (std::size_t I = 0; I < Now.size(); ++I)
        if (Now[I].Xid != Ws[I].Xid || Now[I].Viewable != Ws[I].Viewable || Now[I].Place.Text() != Ws[I].Place.Text())
          return false;
      return true;
    };
    if (!Same()) {
      FP.Ask("release", L);
      return true;
    }
    std::vector<TExpViolation> Found;
    TShots Shot;
    for (TShown& S : Shown) {
      const std::vector<std::uint32_t> Full = FDsp.Grab(S.R);
      if (Full.size() != S.Px.size() || Full == S.Px) continue;
      // what set out to move just now (a panel hiding itself after a while)
      // moves on after the repaint too: only a repaint that stays is the truth
      Sleep(80);
      if (FDsp.Grab(S.R) != Full) continue;
      const int Wd = S.R.R - S.R.L;
      int N = 0;
      TExpRect Box{1 << 30, 1 << 30, -1, -1};
      for (std::size_t K = 0; K < Full.size(); ++K) {
        if (Full[K] == S.Px[K]) continue;
        const int X = S.R.L + int(K % std::size_t(Wd)), Y = S.R.T + int(K / std::size_t(Wd));
        bool Covered = false;
        for (const TExpRect& O : S.Over) Covered = Covered || O.Has(X, Y);
        if (Covered) continue;
        ++N;
        Box = {std::min(Box.L, X - S.W.Place.L), std::min(Box.T, Y - S.W.Place.T), std::max(Box.R, X - S.W.Place.L),
               std::max(Box.B, Y - S.W.Place.T)};
      }
      if (!N) continue;
      if (!Shot.Width) Shot = {Wd, S.Px, Full};
      Found.push_back({"screen", std::to_string(N) + " pixels of a " + S.W.Kind + " window at " + S.W.Place.Text() +
                                     " unlike a full repaint, in " + Box.Text(),
                       Index});
    }
    const bool Stayed = Found.empty() || Same();
    FP.Ask("release", L);
    // a picture presented after the repaint (a timer's) may be in the repaint's pictures
    if (!Found.empty() && (InputsTaken(L) != Inputs || PicturesPresented(L) != Repainted)) return false;
    if (!Found.empty() && Stayed) {
      Out.insert(Out.end(), Found.begin(), Found.end());
      if (FShots && !FShots->Width) *FShots = std::move(Shot);
    }
    return true;
  }

  // The two pictures of the last screen violation, kept when asked for.
  struct TShots {
    int Width = 0;
    std::vector<std::uint32_t> Shown, Repainted;
    void Save(const std::string& Prefix) const {
      if (!Width) return;
      for (const auto& [Name, Px] : {std::pair{"_shown", &Shown}, std::pair{"_repainted", &Repainted}}) {
        const std::string Ppm = Prefix + Name + ".ppm";
        std::ofstream F(Ppm, std::ios::binary);
        F << "P6\n" << Width << " " << Px->size() / std::size_t(Width) << "\n255\n";
        for (std::uint32_t P : *Px) F << char(P >> 16) << char(P >> 8) << char(P);
        F.close();
        if (RunProcess({"convert", Ppm, Prefix + Name + ".png"}, nullptr, 10000) == 0) fs::remove(Ppm);
      }
    }
  };
  TShots* FShots = nullptr;

 private:
  TExpDisplay& FDsp;
  TProgram& FP;
  std::mt19937_64 FRng;
  bool FBook;                  // the book form: its steps and its records' oracles
  TExpTypedTexts FTyped;       // what was typed for which record
  int FComposing = -1;         // steps since a composition was left open (-1: none open)
  std::string FComposeRecord;  // the record it was begun in
};

std::string DefaultProgram(const std::string& Name) {
  const fs::path Here = fs::read_symlink("/proc/self/exe").parent_path();
  if (Name == "bookform") return (Here / "pv_bookform").string();
  return (Here.parent_path() / "penvarro" / "bin" / "penvro").string();
}

// The walk's display, made once for a walk or a replay.
struct TSetup {
  fs::path Dir;
  std::unique_ptr<TExpDisplay> Dsp;
  std::string Why;
  TSetup() {
    std::string T = (fs::temp_directory_path() / "pv_explore_desktop_XXXXXX").string();
    if (!mkdtemp(T.data())) return;
    Dir = T;
    Dsp = std::make_unique<TExpDisplay>();
    if (!Dsp->Start(Dir.string(), &Why)) Dsp.reset();
  }
  ~TSetup() {
    Dsp.reset();
    std::error_code Ec;
    if (!Dir.empty()) fs::remove_all(Dir, Ec);
  }
};

std::vector<TExpViolation> ReplayOn(TSetup& Su, const TExpDesktopOptions& O, const std::vector<TExpStep>& Steps,
                                    int Try) {
  const fs::path Dir = Su.Dir / ("replay" + std::to_string(Try));
  TProgram P;
  std::string Why;
  if (!P.Start(O, *Su.Dsp, Dir, &Why)) return {{"build", Why, -1}};
  TRun Run(*Su.Dsp, P, O.Seed, O.Name);
  Run.StartRecords();
  TRun::TShots Shots;
  Run.FShots = &Shots;
  std::vector<TExpViolation> R;
  for (std::size_t I = 0; I < Steps.size() && R.empty(); ++I) R = Run.Run(Steps[I], int(I));
  // PV_EXPLORE_SHOT names a PNG file for the screen after the replay; a screen
  // violation's two pictures of the window go beside it
  if (const char* Shot = std::getenv("PV_EXPLORE_SHOT"); Shot && *Shot && Try == 0) {
    RunProcess({"import", "-window", "root", Shot}, nullptr, 10000);
    Shots.Save(Shot);
  }
  P.Stop();
  std::error_code Ec;
  fs::remove_all(Dir, Ec);
  return R;
}

// Two violations alike but for their numbers.
std::string Signature(const TExpViolation& V) {
  std::string S = V.Oracle + "|";
  for (char C : V.What.substr(0, V.What.find(", saying: ")))
    if (!(C >= '0' && C <= '9')) S += C;
  return S;
}

}  // namespace

std::vector<TExpViolation> ExpDesktopReplay(const TExpDesktopOptions& Options, const std::vector<TExpStep>& Steps) {
  TExpDesktopOptions O = Options;
  if (O.Program.empty()) O.Program = DefaultProgram(O.Name);
  TSetup Su;
  if (!Su.Dsp) return {{"build", "no desktop: " + Su.Why, -1}};
  return ReplayOn(Su, O, Steps, 0);
}

TExpResult ExpDesktopWalk(const TExpDesktopOptions& Options) {
  TExpDesktopOptions O = Options;
  if (O.Program.empty()) O.Program = DefaultProgram(O.Name);
  TExpResult Result;
  TSetup Su;
  if (!Su.Dsp) {
    std::fprintf(stderr, "explore: no desktop: %s\n", Su.Why.c_str());
    Result.Violations = 1;
    return Result;
  }
  if (!O.OutDir.empty()) fs::create_directories(O.OutDir);
  const TClock::time_point Start = TClock::now();
  double ShrinkSeconds = 0;
  auto Over = [&] {
    return (O.Seconds > 0 && SecondsSince(Start) - ShrinkSeconds >= O.Seconds) ||
           (O.Steps > 0 && Result.Steps >= O.Steps);
  };
  std::set<std::string> Seen;
  for (std::uint64_t Seg = 0; !Over(); ++Seg) {
    const std::uint64_t SegSeed = O.Seed * 1000003ull + Seg;
    const fs::path Dir = Su.Dir / ("walk" + std::to_string(Seg));
    TProgram P;
    std::string Why;
    if (!P.Start(O, *Su.Dsp, Dir, &Why)) {
      std::fprintf(stderr, "explore: %s\n", Why.c_str());
      ++Result.Violations;
      break;
    }
    Result.Windows.insert(O.Name.empty() ? "desktop" : O.Name);
    TRun Run(*Su.Dsp, P, SegSeed, O.Name);
    Run.StartRecords();
    std::vector<TExpStep> Steps;
    TExpViolation Found;
    bool Any = false;
    for (int I = 0; I < O.SegmentSteps && !Over(); ++I) {
      const TExpStep S = Run.Choose();
      Steps.push_back(S);
      if (++Result.Steps % 500 == 0)
        std::fprintf(stderr, "explore: desktop: %lld steps, %d violations, %.1f steps per second\n", Result.Steps,
                     Result.Violations, double(Result.Steps) / std::max(1.0, SecondsSince(Start) - ShrinkSeconds));
      if (O.Verbose) std::fprintf(stderr, "  %d: %s\n", I, S.Line().c_str());
      const std::vector<TExpViolation> V = Run.Run(S, I);
      if (V.empty()) continue;
      if (V.front().Oracle == "ended") break;  // the walk chose the program's own way out
      Found = V.front();
      Any = true;
      break;
    }
    P.Stop();
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
    if (!Any) continue;
    std::fprintf(stderr, "explore: desktop: %s after step %zu: %s\n", Found.Oracle.c_str(), Steps.size(),
                 Found.What.c_str());
    if (!Seen.insert(Signature(Found)).second) continue;
    ++Result.Violations;
    TExpRepro R;
    R.Host = "desktop";
    R.Program = O.Name;
    R.Seed = SegSeed;
    R.Violation = Found;
    R.Steps = Steps;
    const TClock::time_point ShrinkStart = TClock::now();
    if (O.Shrink) {
      int Try = 0;
      const std::string Want = Signature(Found);
      auto Fails = [&](const std::vector<TExpStep>& S) {
        for (const TExpViolation& V : ReplayOn(Su, O, S, ++Try))
          if (Signature(V) == Want) return true;
        return false;
      };
      R.Steps = ExpShrinkSteps(Steps, Fails, 40, 240);
    }
    ShrinkSeconds += SecondsSince(ShrinkStart);
    if (!O.OutDir.empty()) {
      const std::string File = O.OutDir + "/desktop-" + (O.Name.empty() ? "" : O.Name + "-") + Found.Oracle + "-" +
                               std::to_string(SegSeed) + ".txt";
      std::ofstream(File) << R.Text() << "# found after " << Steps.size() << " steps of this run of the program, "
                          << Result.Steps << " steps in all\n";
      Result.Reproductions.push_back(File);
      std::fprintf(stderr, "explore: %zu steps, shrunk to %zu: %s\n", Steps.size(), R.Steps.size(), File.c_str());
    }
  }
  const double Walked = SecondsSince(Start) - ShrinkSeconds;
  Result.StepsPerSecond = Walked > 0 ? double(Result.Steps) / Walked : 0;
  return Result;
}
