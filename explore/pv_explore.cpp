// pv_explore: random walks through the program's windows and the component
// hosts, with oracles after every step.
//
//   pv_explore [--seconds S] [--steps N] [--seed N] [--out DIR] [--hosts a,b]
//              [--segment N] [--no-shrink] [--verbose]
//   pv_explore --replay FILE      runs a reproduction: exit 1 while it still fails
//   pv_explore --list             the hosts
//   pv_explore --desktop [--program FILE|bookform] [--seconds S] [--steps N] [--seed N] [--out DIR]
//                                 the program itself on a display of the walk's own,
//                                 driven through the X server (a replay of a "desktop"
//                                 reproduction runs there too); --program bookform walks
//                                 the book form (explore/bookform) instead of the workbench
//
// Ends with one line: "explored: N steps, M windows, V violations"; exits 1
// when there was a violation. The desktop walk's line ends with "(desktop)".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "explore/desktop.h"
#include "explore/explorer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pv_explore [--seconds S] [--steps N] [--seed N] [--out DIR] [--hosts a,b] [--segment N]\n"
               "                  [--no-shrink] [--verbose] [--desktop [--program FILE|bookform]] | --replay FILE | --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TExpOptions O;
  O.Seconds = 600;
  std::string Replay, Program, Name;
  bool Desktop = false;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    auto Value = [&]() -> std::string {
      if (I + 1 >= argc) {
        std::fprintf(stderr, "pv_explore: %s needs a value\n", A.c_str());
        std::exit(2);
      }
      return argv[++I];
    };
    if (A == "--seconds") O.Seconds = std::atof(Value().c_str());
    else if (A == "--steps") {
      O.Steps = std::atoll(Value().c_str());
      if (O.Steps > 0 && O.Seconds == 600) O.Seconds = 0;
    } else if (A == "--seed") O.Seed = std::strtoull(Value().c_str(), nullptr, 10);
    else if (A == "--out") O.OutDir = Value();
    else if (A == "--segment") O.SegmentSteps = std::max(1, std::atoi(Value().c_str()));
    else if (A == "--hosts") {
      const std::string L = Value();
      for (std::size_t P = 0; P <= L.size();) {
        const std::size_t C = L.find(',', P);
        const std::string N = L.substr(P, C == std::string::npos ? std::string::npos : C - P);
        if (!N.empty()) O.Hosts.push_back(N);
        if (C == std::string::npos) break;
        P = C + 1;
      }
    } else if (A == "--no-shrink") O.Shrink = false;
    else if (A == "--verbose") O.Verbose = true;
    else if (A == "--replay") Replay = Value();
    else if (A == "--desktop") Desktop = true;
    else if (A == "--program") {
      Program = Value();
      if (Program == "bookform") Name = Program, Program.clear();
    }
    else if (A == "--list") {
      for (const TExpHostEntry& E : ExpHosts()) std::printf("%s\n", E.Name);
      return 0;
    } else return Usage();
  }
  if (!Replay.empty()) {
    TExpRepro R;
    std::string Error;
    if (!TExpRepro::Load(Replay, R, Error)) {
      std::fprintf(stderr, "pv_explore: %s\n", Error.c_str());
      return 2;
    }
    TExpDesktopOptions D;
    D.Name = R.Program;
    D.Program = Program;
    D.Seed = R.Seed;
    const std::vector<TExpViolation> Seen = R.Host == "desktop" ? ExpDesktopReplay(D, R.Steps)
                                                                 : ExpReplay(R.Host, R.Steps, R.Seed, R.Violation.Oracle);
    for (const TExpViolation& V : Seen) {
      std::printf("replay: %s after step %d: %s\n", V.Oracle.c_str(), V.Step + 1, V.What.c_str());
      if (ExpSameViolation(R.Host, V, R.Violation)) {
        std::printf("replay: the violation still occurs\n");
        return 1;
      }
    }
    std::printf("replay: %zu steps, no %s violation\n", R.Steps.size(), R.Violation.Oracle.c_str());
    return 0;
  }
  if (Desktop) {
    TExpDesktopOptions D;
    D.Seed = O.Seed;
    D.Seconds = O.Seconds;
    D.Steps = O.Steps;
    D.Name = Name;
    D.Program = Program;
    D.OutDir = O.OutDir;
    D.Shrink = O.Shrink;
    D.Verbose = O.Verbose;
    const TExpResult Res = ExpDesktopWalk(D);
    std::printf("steps per second: %.1f\n", Res.StepsPerSecond);
    if (!O.OutDir.empty()) std::printf("reproductions in %s\n", O.OutDir.c_str());
    std::printf("explored: %lld steps, %zu windows, %d violations (desktop)\n", Res.Steps, Res.Windows.size(),
                Res.Violations);
    std::fflush(stdout);
    return Res.Violations ? 1 : 0;
  }
  const TExpResult Res = ExpWalk(O);
  std::printf("steps per second: %.1f\n", Res.StepsPerSecond);
  if (!O.OutDir.empty()) std::printf("reproductions in %s\n", O.OutDir.c_str());
  std::printf("explored: %lld steps, %zu windows, %d violations\n", Res.Steps, Res.Windows.size(), Res.Violations);
  std::fflush(stdout);
  // The windows and libraries go with the process.
  std::_Exit(Res.Violations ? 1 : 0);
}
