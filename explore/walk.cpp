// Walks, replays and shrinking, and the watchdog that ends a step that hangs.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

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

// The watchdog: a step that runs longer than this is taken for a hang; the
// walk so far is written out and the process ends.
constexpr int kHangSeconds = 120;

struct TWatch {
  std::mutex Lock;
  std::string Repro;  // the walk of the running segment, as a reproduction
  std::string File;
  std::atomic<long long> StepStart{0};  // milliseconds of the steady clock; 0: no step runs
  std::atomic<bool> Running{false};
};
TWatch& Watch() {
  static TWatch W;
  return W;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count();
}

void StartWatchdog() {
  static bool Started = false;
  if (Started) return;
  Started = true;
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const long long S = Watch().StepStart.load();
      if (!S || NowMs() - S < kHangSeconds * 1000LL) continue;
      std::lock_guard<std::mutex> G(Watch().Lock);
      std::string Text = Watch().Repro + "oracle hang\nwhat the last step ran for more than " +
                         std::to_string(kHangSeconds) + " seconds\n";
      if (!Watch().File.empty()) {
        std::ofstream(Watch().File) << Text;
        std::fprintf(stderr, "explore: a step hangs; the walk is in %s\n", Watch().File.c_str());
      } else {
        std::fprintf(stderr, "explore: a step hangs:\n%s", Text.c_str());
      }
      std::fflush(stderr);
      _exit(3);
    }
  }).detach();
}

std::string Signature(const std::string& Host, const TExpViolation& V) {
  std::string S = Host + "|" + V.Oracle + "|";
  for (char C : V.What)
    if (!(C >= '0' && C <= '9')) S += C;
  return S.substr(0, 160);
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
    std::atexit([] {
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

const TExpHostEntry* ExpFindHost(const std::string& Name) {
  for (const TExpHostEntry& E : ExpHosts())
    if (Name == E.Name) return &E;
  return nullptr;
}

std::vector<TExpViolation> ExpReplay(const std::string& Host, const std::vector<TExpStep>& Steps,
                                     std::uint64_t Seed) {
  ExpStartProgram();
  const TExpHostEntry* E = ExpFindHost(Host);
  if (!E) return {{"build", "no host named " + Host, -1}};
  TExpSession S(*E, Seed);
  if (!S.BuildError().empty()) return {{"build", S.BuildError(), -1}};
  for (std::size_t I = 0; I < Steps.size(); ++I) {
    std::vector<TExpViolation> V = S.Run(Steps[I], int(I));
    if (!V.empty()) return V;
  }
  return {};
}

std::vector<TExpStep> ExpShrink(const std::string& Host, const std::vector<TExpStep>& Steps, std::uint64_t Seed,
                                const std::string& Oracle, int Budget) {
  const TClock::time_point Start = TClock::now();
  int Runs = 0;
  auto Fails = [&](const std::vector<TExpStep>& S) {
    ++Runs;
    for (const TExpViolation& V : ExpReplay(Host, S, Seed))
      if (V.Oracle == Oracle) return true;
    return false;
  };
  auto Spent = [&] { return Runs >= Budget || SecondsSince(Start) > 120; };
  std::vector<TExpStep> Cur = Steps;
  std::size_t N = 2;
  while (Cur.size() >= 2 && !Spent()) {
    const std::size_t Chunk = (Cur.size() + N - 1) / N;
    bool Reduced = false;
    for (std::size_t From = 0; From < Cur.size() && !Spent(); From += Chunk) {
      std::vector<TExpStep> Rest(Cur.begin(), Cur.begin() + std::ptrdiff_t(From));
      Rest.insert(Rest.end(), Cur.begin() + std::ptrdiff_t(std::min(Cur.size(), From + Chunk)), Cur.end());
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

TExpResult ExpWalk(const TExpOptions& O) {
  ExpStartProgram();
  StartWatchdog();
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
  auto Over = [&] {
    return (O.Seconds > 0 && SecondsSince(Start) >= O.Seconds) || (O.Steps > 0 && Result.Steps >= O.Steps);
  };
  std::set<std::string> Seen;
  std::vector<std::size_t> Order;
  double ShrinkSeconds = 0;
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
    std::vector<TExpStep> Steps;
    TExpViolation Found;
    bool Violated = false;
    std::string Shots;
    {
      TExpSession S(E, SegSeed);
      Result.Windows.insert(E.Name);
      if (!S.BuildError().empty()) {
        Found = {"build", S.BuildError(), -1};
        Violated = true;
      }
      for (int I = 0; !Violated && I < O.SegmentSteps && !Over(); ++I) {
        TExpStep St = S.Choose();
        Steps.push_back(St);
        {
          std::lock_guard<std::mutex> G(Watch().Lock);
          if (I == 0) {
            Watch().Repro = "host " + std::string(E.Name) + "\nseed " + std::to_string(SegSeed) + "\n";
            Watch().File = O.OutDir.empty() ? std::string()
                                            : O.OutDir + "/hang-" + E.Name + "-" + std::to_string(SegSeed) + ".txt";
          }
          Watch().Repro += "step " + St.Line() + "\n";
        }
        Watch().StepStart = NowMs();
        std::vector<TExpViolation> V = S.Run(St, I);
        Watch().StepStart = 0;
        ++Result.Steps;
        if (O.Verbose) std::fprintf(stderr, "%s %d: %s\n", E.Name, I, St.Line().c_str());
        if (!V.empty()) {
          Found = V.front();
          Violated = true;
          if (!O.OutDir.empty() && Found.Oracle == "screen" && !Seen.count(Signature(E.Name, Found))) {
            Shots = O.OutDir + "/" + E.Name + "-" + std::to_string(SegSeed);
            S.SaveLastScreens(Shots);
          }
        }
      }
    }
    if (!Violated) continue;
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
    if (O.Shrink && Found.Oracle != "build" && Steps.size() > 1) {
      R.Steps = ExpShrink(E.Name, Steps, SegSeed, Found.Oracle);
      std::vector<TExpViolation> Again = ExpReplay(E.Name, R.Steps, SegSeed);
      for (const TExpViolation& V : Again)
        if (V.Oracle == Found.Oracle) R.Violation = V;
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
