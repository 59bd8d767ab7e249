// Walks, replays and shrinking. Every walk over a host and every replay runs
// in a process of its own, forked from one that has started the libraries and
// shows no window: a crash, a sanitizer's report or a hang ends that process
// only, and is a violation like any other.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "explore/session.h"
#include "main/startup.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/dialogs.h"

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point T) { return std::chrono::duration<double>(TClock::now() - T).count(); }

std::uint64_t Mix(std::uint64_t Seed, std::uint64_t N) {
  std::uint64_t Z = Seed + 0x9E3779B97F4A7C15ull * (N + 1);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

// A step that runs longer than this is taken for a hang.
constexpr int kHangSeconds = 60;
// A step whose loops move the backend's clock on by more than this without
// any input (timers firing one after the other) is taken for a hang too.
constexpr std::uint32_t kHangClockMs = 6 * 3600 * 1000;

// In the walk's process: ends it as a hang when a step runs its loops on
// timers alone for kHangClockMs of the backend's clock.
void WatchClock(FILE* Out, std::atomic<std::uint32_t>* StepClock) {
  std::thread([Out, StepClock] {
    HeadlessBackend& Hb = HeadlessBackend::Install();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::uint32_t S = StepClock->load();
      // S is where the step's clock may go (a wait's end lies ahead of the
      // clock until the wait runs): only a clock past it has run on.
      if (S && std::int32_t(Hb.Now() - S) > std::int32_t(kHangClockMs)) {
        std::fprintf(Out, "violation hang -1 the step runs on timers alone: the clock moved on by hours with no input\n");
        std::fflush(Out);
        _exit(0);
      }
    }
  }).detach();
}

std::string Signature(const std::string& Host, const TExpViolation& V) {
  std::string S = Host + "|" + V.Oracle + "|";
  for (std::size_t I = 0; I < V.What.size(); ++I) {
    const char C = V.What[I];
    if (C >= '0' && C <= '9') continue;
    if (V.What.compare(I, 3, " | ") == 0) {  // a step's answer
      I += 2;
      while (I + 1 < V.What.size() && V.What[I + 1] != ' ' && V.What[I + 1] != '"') ++I;
      continue;
    }
    S += C;
  }
  return S.substr(0, 200);
}

// What a child process said, line by line, and how it ended.
struct TChild {
  std::vector<std::string> Lines;
  bool Finished = false;  // it said "done"
  std::string Death;      // how it died, when it did
};

// Runs Body in a child process that writes lines to Out (ending with "done").
// A child that stays silent for kHangSeconds is ended.
template <class F>
TChild RunForked(F Body) {
  TChild R;
  int Fds[2];
  if (pipe(Fds) != 0) {
    R.Death = "no pipe";
    return R;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t Pid = fork();
  if (Pid == 0) {
    close(Fds[0]);
    FILE* Out = fdopen(Fds[1], "w");
    setvbuf(Out, nullptr, _IOLBF, 0);
    Body(Out);
    std::fprintf(Out, "done\n");
    std::fflush(Out);
    _exit(0);
  }
  close(Fds[1]);
  std::string Buf;
  bool Hung = false;
  for (;;) {
    pollfd P{Fds[0], POLLIN, 0};
    const int N = poll(&P, 1, kHangSeconds * 1000);
    if (N == 0) {
      Hung = true;
      kill(Pid, SIGKILL);
      break;
    }
    char Chunk[4096];
    const ssize_t Got = read(Fds[0], Chunk, sizeof Chunk);
    if (Got <= 0) break;
    Buf.append(Chunk, std::size_t(Got));
  }
  close(Fds[0]);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  for (std::size_t P = 0; P < Buf.size();) {
    const std::size_t E = Buf.find('\n', P);
    if (E == std::string::npos) break;
    R.Lines.push_back(Buf.substr(P, E - P));
    P = E + 1;
  }
  R.Finished = !R.Lines.empty() && R.Lines.back() == "done";
  if (Hung) R.Death = "the step ran for more than " + std::to_string(kHangSeconds) + " seconds";
  else if (WIFSIGNALED(Status)) R.Death = std::string("the process died of ") + strsignal(WTERMSIG(Status));
  else if (!R.Finished) R.Death = "the process ended with status " + std::to_string(WEXITSTATUS(Status));
  return R;
}

void SayViolation(FILE* Out, const TExpViolation& V) {
  std::string What = V.What;
  std::replace(What.begin(), What.end(), '\n', ' ');
  std::fprintf(Out, "violation %s %d %s\n", V.Oracle.c_str(), V.Step, What.c_str());
}

bool ReadViolation(const std::string& Line, TExpViolation& V) {
  if (Line.rfind("violation ", 0) != 0) return false;
  char Oracle[64] = {0};
  int Step = 0, Used = 0;
  if (std::sscanf(Line.c_str() + 10, "%63s %d %n", Oracle, &Step, &Used) < 2) return false;
  V = {Oracle, Line.substr(10 + std::size_t(Used)), Step};
  return true;
}

// The violations of a child, with its death as one more ("crash" or "hang")
// after the last step it began.
std::vector<TExpViolation> ViolationsOf(const TChild& C, int LastStep) {
  std::vector<TExpViolation> R;
  bool Hang = false;
  for (const std::string& L : C.Lines) {
    TExpViolation V;
    if (!ReadViolation(L, V)) continue;
    if (V.Oracle == "hang") {
      Hang = true;
      V.Step = LastStep;
    }
    R.push_back(V);
  }
  if (!C.Death.empty() && !Hang)
    R.push_back({C.Death.find("seconds") != std::string::npos ? "hang" : "crash", C.Death, LastStep});
  return R;
}

std::vector<TExpViolation> ReplayHere(const std::string& Host, const std::vector<TExpStep>& Steps,
                                      std::uint64_t Seed, FILE* Out, bool RoundTrip) {
  const TExpHostEntry* E = ExpFindHost(Host);
  if (!E) return {{"build", "no host named " + Host, -1}};
  std::vector<TExpViolation> R;
  {
    TExpSession S(*E, Seed);
    // steps that carry their place in a walk are checked as the walk did
    const bool AsWalked = !Steps.empty() && std::all_of(Steps.begin(), Steps.end(), [](const TExpStep& St) { return St.At >= 0; });
    S.SetThorough(!AsWalked);
    S.SetRoundTrip(AsWalked ? TExpSession::rtSometimes : RoundTrip ? TExpSession::rtEveryStep : TExpSession::rtNever);
    if (!S.BuildError().empty()) return {{"build", S.BuildError(), -1}};
    static std::atomic<std::uint32_t> StepClock{0};
    if (Out) WatchClock(Out, &StepClock);
    for (std::size_t I = 0; I < Steps.size() && R.empty(); ++I) {
      if (Out) std::fprintf(Out, "begin %zu\n", I);
      StepClock = std::max<std::uint32_t>(
          1, HeadlessBackend::Install().Now() + (Steps[I].Kind == "wait" ? std::uint32_t(Steps[I].Int(0)) : 0));
      R = S.Run(Steps[I], int(I));
      StepClock = 0;
      // PV_EXPLORE_SHOTS names a prefix for a picture of the screen after every step (PREFIX0.png, ...).
      if (const char* Each = std::getenv("PV_EXPLORE_SHOTS"); Each && *Each)
        HeadlessBackend::Install().SaveScreenshot(std::string(Each) + std::to_string(I) + ".png");
    }
    // PV_EXPLORE_SHOT names a PNG file for the screen after the last step; a
    // screen violation's two pictures go beside it (_shown.png, _repainted.png).
    if (const char* Shot = std::getenv("PV_EXPLORE_SHOT"); Shot && *Shot) {
      HeadlessBackend::Install().SaveScreenshot(Shot);
      S.SaveLastScreens(Shot);
    }
    if (Out) std::fprintf(Out, "begin %zu\n", Steps.size());  // the windows close
  }
  return R;
}

}  // namespace

void ExpStartProgram() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The program's registry and settings go into a folder of the walk's own.
  std::string Tmpl = (std::filesystem::temp_directory_path() / "pvexplorecfgXXXXXX").string();
  if (mkdtemp(Tmpl.data())) {
    setenv("XDG_CONFIG_HOME", Tmpl.c_str(), 1);
    static const pid_t Owner = getpid();
    std::atexit([] {
      if (getpid() != Owner) return;
      if (const char* D = std::getenv("XDG_CONFIG_HOME")) {
        std::error_code Ec;
        std::filesystem::remove_all(D, Ec);
      }
    });
  }
  HeadlessBackend::Install();
  InitProgram();
  InitDialogs();
  DoneForms();
}

bool ExpSameViolation(const std::string& Host, const TExpViolation& A, const TExpViolation& B) {
  return Signature(Host, A) == Signature(Host, B);
}

const TExpHostEntry* ExpFindHost(const std::string& Name) {
  for (const TExpHostEntry& E : ExpHosts())
    if (Name == E.Name) return &E;
  return nullptr;
}

std::vector<TExpViolation> ExpReplay(const std::string& Host, const std::vector<TExpStep>& Steps,
                                     std::uint64_t Seed, const std::string& Oracle) {
  ExpStartProgram();
  const TChild C = RunForked([&](FILE* Out) {
    for (const TExpViolation& V : ReplayHere(Host, Steps, Seed, Out, Oracle == "roundtrip")) SayViolation(Out, V);
  });
  int Last = -1;
  for (const std::string& L : C.Lines)
    if (L.rfind("begin ", 0) == 0) Last = std::atoi(L.c_str() + 6);
  return ViolationsOf(C, Last);
}

std::vector<TExpStep> ExpShrinkSteps(const std::vector<TExpStep>& Steps,
                                     const std::function<bool(const std::vector<TExpStep>&)>& Fails, int Budget,
                                     double Seconds) {
  const TClock::time_point Start = TClock::now();
  int Runs = 0;
  auto Spent = [&] { return Runs >= Budget || SecondsSince(Start) > Seconds; };
  std::vector<TExpStep> Cur = Steps;
  std::size_t N = 2;
  while (Cur.size() >= 2 && !Spent()) {
    const std::size_t Chunk = (Cur.size() + N - 1) / N;
    bool Reduced = false;
    for (std::size_t From = 0; From < Cur.size() && !Spent(); From += Chunk) {
      std::vector<TExpStep> Rest(Cur.begin(), Cur.begin() + std::ptrdiff_t(From));
      Rest.insert(Rest.end(), Cur.begin() + std::ptrdiff_t(std::min(Cur.size(), From + Chunk)), Cur.end());
      ++Runs;
      if (Fails(Rest)) {
        Cur = Rest;
        N = std::max<std::size_t>(N - 1, 2);
        Reduced = true;
        break;
      }
    }
    if (!Reduced) {
      if (N >= Cur.size()) break;
      N = std::min(Cur.size(), N * 2);
    }
  }
  return Cur;
}

std::vector<TExpStep> ExpShrink(const std::string& Host, const std::vector<TExpStep>& Steps, std::uint64_t Seed,
                                const TExpViolation& Kept, int Budget) {
  const std::string Want = Signature(Host, Kept);
  auto Fails = [&](const std::vector<TExpStep>& S) {
    for (const TExpViolation& V : ExpReplay(Host, S, Seed, Kept.Oracle))
      if (Signature(Host, V) == Want) return true;
    return false;
  };
  return ExpShrinkSteps(Steps, Fails, Budget, 60);
}

TExpResult ExpWalk(const TExpOptions& O) {
  ExpStartProgram();
  TExpResult Result;
  std::vector<const TExpHostEntry*> Hosts;
  if (O.Hosts.empty()) {
    for (const TExpHostEntry& E : ExpHosts()) Hosts.push_back(&E);
  } else {
    for (const std::string& N : O.Hosts) {
      if (const TExpHostEntry* E = ExpFindHost(N)) Hosts.push_back(E);
      else std::fprintf(stderr, "explore: no host named %s\n", N.c_str());
    }
  }
  if (Hosts.empty()) return Result;
  if (!O.OutDir.empty()) std::filesystem::create_directories(O.OutDir);
  const TClock::time_point Start = TClock::now();
  double ShrinkSeconds = 0;
  // The time budget is for walking: shrinking comes on top, up to as long
  // again (later violations are written as they were walked).
  auto Over = [&] {
    return (O.Seconds > 0 && SecondsSince(Start) - ShrinkSeconds >= O.Seconds) ||
           (O.Steps > 0 && Result.Steps >= O.Steps);
  };
  std::set<std::string> Seen;
  std::vector<std::size_t> Order;
  for (std::uint64_t Seg = 0; !Over(); ++Seg) {
    if (Seg % Hosts.size() == 0) {
      // each round walks every host once, in an order of the seed's
      Order.resize(Hosts.size());
      for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
      for (std::size_t I = Order.size(); I > 1; --I)
        std::swap(Order[I - 1], Order[std::size_t(Mix(O.Seed, 1000000 + Seg + I) % I)]);
    }
    const TExpHostEntry& E = *Hosts[Order[Seg % Hosts.size()]];
    const std::uint64_t SegSeed = Mix(O.Seed, Seg);
    long long Budget = O.SegmentSteps;
    if (O.Steps > 0) Budget = std::min(Budget, O.Steps - Result.Steps);
    const double Left = O.Seconds > 0 ? O.Seconds - (SecondsSince(Start) - ShrinkSeconds) : 0;
    const TChild C = RunForked([&](FILE* Out) {
      TExpSession S(E, SegSeed);
      S.SetThorough(false);
      if (!S.BuildError().empty()) {
        SayViolation(Out, {"build", S.BuildError(), -1});
        return;
      }
      const TClock::time_point Began = TClock::now();
      static std::atomic<std::uint32_t> StepClock{0};
      WatchClock(Out, &StepClock);
      for (long long I = 0; I < Budget && !(Left > 0 && SecondsSince(Began) >= Left); ++I) {
        TExpStep St = S.Choose();
        St.At = int(I);
        std::fprintf(Out, "step %s\n", St.Line().c_str());
        if (O.Verbose) std::fprintf(stderr, "%s %lld: %s\n", E.Name, I, St.Line().c_str());
        StepClock = std::max<std::uint32_t>(1, HeadlessBackend::Install().Now() + (St.Kind == "wait" ? std::uint32_t(St.Int(0)) : 0));
        std::vector<TExpViolation> V = S.Run(St, int(I));
        StepClock = 0;
        if (V.empty()) continue;
        if (!O.OutDir.empty() && V.front().Oracle == "screen" && !Seen.count(Signature(E.Name, V.front())))
          S.SaveLastScreens(O.OutDir + "/" + E.Name + "-" + std::to_string(SegSeed));
        SayViolation(Out, V.front());
        return;
      }
      std::fprintf(Out, "closing\n");
    });
    Result.Windows.insert(E.Name);
    std::vector<TExpStep> Steps;
    for (const std::string& L : C.Lines) {
      TExpStep St;
      if (L.rfind("step ", 0) != 0 || !TExpStep::Parse(L.substr(5), St)) continue;
      St.At = int(Steps.size());
      Steps.push_back(St);
    }
    Result.Steps += (long long)Steps.size();
    const bool Closing = std::find(C.Lines.begin(), C.Lines.end(), "closing") != C.Lines.end();
    // a death after the last step, while the windows closed, comes after all the steps
    std::vector<TExpViolation> Vs = ViolationsOf(C, int(Steps.size()) - (Closing ? 0 : 1));
    if (Vs.empty()) continue;
    const TExpViolation Found = Vs.front();
    const std::string Sig = Signature(E.Name, Found);
    if (!Seen.insert(Sig).second) continue;
    ++Result.Violations;
    std::fprintf(stderr, "explore: %s after step %d of a walk over %s (seed %llu): %s\n", Found.Oracle.c_str(),
                 Found.Step + 1, E.Name, static_cast<unsigned long long>(SegSeed), Found.What.c_str());
    TExpRepro R;
    R.Host = E.Name;
    R.Seed = SegSeed;
    R.Violation = Found;
    R.Steps = Steps;
    const TClock::time_point ShrinkStart = TClock::now();
    const bool ShrinkTime = O.Seconds <= 0 || ShrinkSeconds < O.Seconds;
    if (O.Shrink && ShrinkTime && Found.Oracle != "build" && Found.Oracle != "hang" && Steps.size() > 1) {
      R.Steps = ExpShrink(E.Name, Steps, SegSeed, Found);
    }
    ShrinkSeconds += SecondsSince(ShrinkStart);
    if (!O.OutDir.empty()) {
      const std::string File = O.OutDir + "/" + E.Name + "-" + Found.Oracle + "-" + std::to_string(SegSeed) + ".txt";
      std::ofstream(File) << R.Text() << "# found after " << Steps.size() << " steps of this walk, "
                          << Result.Steps << " steps in all\n";
      Result.Reproductions.push_back(File);
      std::fprintf(stderr, "explore: %zu steps, shrunk to %zu: %s\n", Steps.size(), R.Steps.size(), File.c_str());
    }
  }
  const double Walked = SecondsSince(Start) - ShrinkSeconds;
  Result.StepsPerSecond = Walked > 0 ? double(Result.Steps) / Walked : 0;
  return Result;
}
