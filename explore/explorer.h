// The explorer: walks the program's windows and the component libraries'
// hosts with random but valid user input through the front door (input to the
// headless backend, read by the application's own message loop), and after
// every step asks oracles that need no expected value: no unlisted error, the
// screen equal to a full repaint, a closed pop-up opening again by the same
// gesture, typed text never lost without a way back, files intact and changed
// only where the program wrote, no hang.
//
// A walk is a list of steps, each one line of text; the same seed gives the
// same walk, and a violation is kept as the host's name and the shortest list
// of steps that still shows it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/forms.h"

class HeadlessBackend;

// One user (or program) action, kept as a line of text:
//   KIND ARG ... [| ANSWER] [# NOTE]
// Kinds: click X Y, rclick X Y, dclick X Y, drag X1 Y1 X2 Y2, wheel X Y DELTA,
// move X Y, key VK MODS, text UTF8 (typed key by key), ime UTF8 (committed by
// the input method), prop COMPONENT PROPERTY VALUE, sql FILE STATEMENT,
// wait MS, host COMMAND ARG... (the host's own), burst INPUT... (several inputs
// queued before the program reads any, as a held key, a fast typist or a busy
// machine gives them: k:VK:MODS a key, w:X:Y:DELTA a wheel notch, c:X:Y a
// click, t:UTF8 text typed), wm ACTION WINDOW ARG... (the desktop's window
// manager: move DX DY, size DW DH, max, restore, min, away). ANSWER is how a dialog the
// step opens is answered: esc, ok, yes, no, cancel. Arguments are escaped
// (%20 for a blank, %25 for %, %0A for a line break, %23 for #, %7C for |).
struct TExpStep {
  std::string Kind;
  std::vector<std::string> Args;
  std::string Answer = "esc";
  std::string Note;
  // The step's place in the walk that chose it (-1: none known): the oracles
  // that a walk asks only now and then (the round trip, a look at a window
  // nothing was presented to) are asked after the step as they were in that
  // walk, however many steps shrinking took away before it. A reproduction
  // writes it before the step's kind: "step 29: click 10 20".
  int At = -1;
  int Int(std::size_t I) const;
  std::string Line() const;
  static bool Parse(const std::string& Line, TExpStep& Out);
};

std::string ExpEscape(const std::string& S);
std::string ExpUnescape(const std::string& S);

// A message or exception a host's bad input may raise, with its cause.
struct TExpAllowed {
  std::string Text;   // the whole message (UTF-8), its variable parts marked %s (any text) or %d (a number)
  std::string Cause;  // why the walk may meet it
};
// Whether Message is the whole of Pattern, %s standing for any text and %d for
// a whole number.
bool ExpAllowedMatches(const std::string& Pattern, const std::string& Message);

class TExpContext;

// What a step may change in the host's files. The session itself allows the
// current records of the application's open data sets (before and after the
// step: their rows, their deletion, new rows of their tables) and everything
// a "sql" step's other connection writes; a host adds what its own commands
// write.
struct TExpWrites {
  std::set<std::string> Tables;                       // any change to these tables (UTF-8 names)
  std::set<std::pair<std::string, long long>> Rows;   // these rows (table, rowid): changed or deleted
  std::set<std::string> NewRows;                      // tables that may get new rows
  void Merge(const TExpWrites& O);
  bool AllowsRow(const std::string& Table, long long Row) const;
};

// A window of the program or a host of a component library, built fresh for
// every walk over it.
class TExpHost {
 public:
  virtual ~TExpHost() = default;
  // Builds and shows the host's windows (everything in Ctx.Dir()).
  virtual void Build(TExpContext& Ctx) = 0;
  // Frees what Build made that the application's forms do not own.
  virtual void TearDown(TExpContext& Ctx) {}
  // The top-level windows the host shows (its pop-ups are found by the walk).
  virtual std::vector<HWND> Windows() = 0;
  // The component that "prop" steps name their components from.
  virtual TComponent* Root() { return nullptr; }
  // Host-specific candidate steps in the present state (zones of owner-drawn
  // controls found by their hit tests, property changes, another program's
  // writes); each with a weight.
  virtual void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) {}
  // Runs a step of kind "host"; false when the host knows no such command.
  virtual bool RunHostStep(TExpContext& Ctx, const TExpStep& Step) { return false; }
  // What an owner-drawn control of the host shows at a screen point (the
  // class of its hit test, say): a pop-up's opening click is repeated only
  // where the same kind of zone still is. Empty: only the window counts.
  virtual std::string ZoneAt(int X, int Y) { return {}; }
  // The SQLite files the host's windows work on.
  virtual std::vector<std::string> Files() { return {}; }
  // What the step just run may write besides the data sets' current records
  // before and after it (Out holds those already).
  virtual void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) {}
  // What the step about to run may write, seen as the windows stand before
  // it: a click writes what lies under its point on the screen the user saw,
  // which a key queued after it may scroll away before the step is over.
  virtual void MayWriteBefore(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) {}
  // Messages and exceptions a listed bad input raises here.
  virtual std::vector<TExpAllowed> Allowed() { return {}; }
  // Properties, as "Owner.Property", that the forms now hold and that reading
  // their description leaves out by rule, each with its cause: the round trip
  // does not compare them.
  virtual std::vector<TExpAllowed> DroppedOnReading() { return {}; }
};

struct TExpHostEntry {
  const char* Name;
  std::unique_ptr<TExpHost> (*Make)();
};
// Every host, in one table (hosts/hosts.cpp).
const std::vector<TExpHostEntry>& ExpHosts();
const TExpHostEntry* ExpFindHost(const std::string& Name);
// Adds a host to the table (the explorer's own tests add hosts with faults).
void ExpRegisterHost(const TExpHostEntry& Entry);

struct TExpViolation {
  std::string Oracle;  // errors, screen, reopen, typing, files, hang
  std::string What;
  int Step = -1;  // index of the step after which it was seen
};

// What a walk over one host needs: the backend, a folder of its own, the
// random source for choosing points, and helpers for driving input.
class TExpContext {
 public:
  TExpContext(HeadlessBackend& Hb, std::string Dir, std::uint64_t Seed) : FHb(Hb), FDir(std::move(Dir)), FRng(Seed) {}
  HeadlessBackend& Hb() { return FHb; }
  const std::string& Dir() const { return FDir; }
  std::uint64_t Next() { return FRng(); }
  // A number in [0, N).
  int Below(int N) { return N <= 0 ? 0 : int(FRng() % std::uint64_t(N)); }
  // Lets the application handle everything waiting.
  void Pump();

 private:
  HeadlessBackend& FHb;
  std::string FDir;
  std::mt19937_64 FRng;
};

struct TExpOptions {
  std::uint64_t Seed = 1;
  double Seconds = 0;      // 0: no time limit
  long long Steps = 0;     // 0: no step limit
  int SegmentSteps = 120;  // steps over one host before the next is built
  std::vector<std::string> Hosts;  // empty: every host
  std::string OutDir;              // where reproductions are written
  bool Shrink = true;
  bool Verbose = false;
};

struct TExpResult {
  long long Steps = 0;
  std::set<std::string> Windows;  // hosts walked
  std::vector<std::string> Reproductions;  // files written
  int Violations = 0;
  double StepsPerSecond = 0;
};

// Walks until the time or the step budget is spent.
TExpResult ExpWalk(const TExpOptions& Options);

// A reproduction: the host, the seed it came from, the steps and what was seen
// (a desktop walk's also the program it walked, when not the workbench).
struct TExpRepro {
  std::string Host;
  std::string Program;
  std::uint64_t Seed = 0;
  std::vector<TExpStep> Steps;
  TExpViolation Violation;
  std::string Text() const;
  static bool Load(const std::string& File, TExpRepro& Out, std::string& Error);
};

// Runs the steps over a fresh host; the violations seen, the first of them
// ending the run. Steps that carry their place in a walk are checked as that
// walk checked them (the round trip and a look at windows nothing was
// presented to only where the walk asked them: both change what follows).
// Steps without it (reproductions written before walks kept it, or by hand)
// are checked thoroughly: every window after every step, and a replay that
// looks for a form lost by its description (Oracle "roundtrip") writes and
// reads the forms back after every step; others never do.
std::vector<TExpViolation> ExpReplay(const std::string& Host, const std::vector<TExpStep>& Steps,
                                     std::uint64_t Seed, const std::string& Oracle = "");
// The shortest list of steps found (delta debugging) that still shows the
// same violation (the same oracle, and the same text but for its numbers).
std::vector<TExpStep> ExpShrink(const std::string& Host, const std::vector<TExpStep>& Steps, std::uint64_t Seed,
                                const TExpViolation& Kept, int Budget = 400);
// The shortest list of steps found (delta debugging) for which Fails holds,
// within Budget tries and Seconds.
std::vector<TExpStep> ExpShrinkSteps(const std::vector<TExpStep>& Steps,
                                     const std::function<bool(const std::vector<TExpStep>&)>& Fails, int Budget,
                                     double Seconds);
// Whether two violations are the same but for numbers (pixel counts, places).
bool ExpSameViolation(const std::string& Host, const TExpViolation& A, const TExpViolation& B);

// The libraries started as the program starts them, on the headless backend,
// once per process.
void ExpStartProgram();
