// One walk over one host: the host built fresh in a folder of its own, steps
// chosen from what is on screen, run through the backend's input, and the
// oracles asked after each of them.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "explore/explorer.h"
#include "platform/rtl/exceptions.h"

class TExpSession : public TObject {
 public:
  TExpSession(const TExpHostEntry& Entry, std::uint64_t Seed);
  ~TExpSession() override;

  const std::string& HostName() const { return FHostName; }
  // What went wrong while the host was built (empty: it was built).
  const std::string& BuildError() const { return FBuildError; }
  // A step chosen from what is on screen now.
  TExpStep Choose();
  // Runs a step and asks the oracles; the violations seen.
  std::vector<TExpViolation> Run(const TExpStep& Step, int Index);
  // The pictures of the last screen violation (shown, then repainted), as PNG files.
  void SaveLastScreens(const std::string& Prefix);

  // Whether every window is compared with a full repaint after every step
  // (replays), or windows nothing was presented to only every fourth step.
  void SetThorough(bool Value) { FThorough = Value; }
  // When the forms are written and read back: never, after every step, or
  // every so many steps (a walk).
  enum TRoundTrip { rtNever, rtEveryStep, rtSometimes };
  void SetRoundTrip(TRoundTrip Value) { FRoundTrip = Value; }
  // The application's exception handler: records the message.
  void OnException(TObject* Sender, Exception* E);

 private:
  struct TPopupOpen {
    HWND Popup = nullptr;
    TExpStep Opener;
    HWND Target = nullptr;  // under the opener's point, or focused for a key
    std::string Zone;       // the host's zone under the opener's point
    int Index = -1;
    std::vector<HWND> Framed;  // the windows shown then, pop-ups aside
  };
  struct TTyping {
    HWND Editor = nullptr;
    TControl* Control = nullptr;
    std::string Text;
    std::string Record;
  };

  // What a click's press meets: the window and part under the point once the
  // clock has moved on (before the pointer comes), and the pop-ups open when
  // it has come.
  struct TAtPress {
    std::vector<HWND> Popups;
    HWND Target = nullptr;
    std::string Zone;
  };
  // AtPress, when given, gets what a click's press meets.
  void Execute(const TExpStep& Step, TAtPress* AtPress = nullptr);
  void InstallAnswerer();
  void TypeText(const std::string& Text);
  void RunWindowManager(const TExpStep& Step);
  // Bursts of input queued before the program reads any, chosen for the
  // focused window: keys held or pressed quickly, a wheel then a key, a click
  // then a key, words typed quickly.
  void AddBursts(std::vector<std::pair<TExpStep, int>>& Out);
  void AddWindowManagerSteps(std::vector<std::pair<TExpStep, int>>& Out);
  bool IdleInput();
  void Answer(TCustomForm* Form);
  std::vector<HWND> VisibleTops();
  std::vector<HWND> Popups();
  std::vector<HWND> Framed();
  bool IsHostWindow(HWND H);
  bool IsEditStep(const TExpStep& Step);
  TTyping TypingState();
  void CheckErrors(std::vector<TExpViolation>& Out, int Index);
  void CheckTyping(const TExpStep& Step, const TTyping& Before, std::vector<TExpViolation>& Out, int Index);
  void CheckShownIsStored(std::vector<TExpViolation>& Out, int Index);
  void CheckReopen(const TExpStep& Step, const std::vector<HWND>& Before, HWND TargetBefore,
                   const std::string& ZoneBefore, std::vector<TExpViolation>& Out, int Index);
  void CheckPopupPlace(const TExpStep& Step, const std::vector<HWND>& Before, HWND TargetBefore,
                       std::vector<TExpViolation>& Out, int Index);
  std::string ZoneOf(const TExpStep& Step);
  // At: the step's place in its walk, which decides whether a window nothing
  // was presented to is looked at.
  void CheckScreen(std::vector<TExpViolation>& Out, int Index, int At);
  void CheckRoundTrip(std::vector<TExpViolation>& Out, int Index);
  static constexpr int kRoundTripEvery = 30;
  TRoundTrip FRoundTrip = rtSometimes;
  void CheckFiles(const TExpStep& Step, std::vector<TExpViolation>& Out, int Index);
  // The current records of the application's open data sets, and what the
  // host adds for the step.
  TExpWrites Writable(const TExpStep& Step);
  // Adds what Gesture, about to run, may write as things stand: the data
  // sets' current records (a gesture an oracle repeats after the step may
  // post the record the step left being edited, as the user's next click
  // would) and what the host finds under it.
  void AllowBefore(const TExpStep& Gesture);
  // Takes the watched files as they are now for the next comparison.
  void Rebase();
  HWND TargetOf(const TExpStep& Step);
  HWND AimOf(const TExpStep& Step);
  std::string Describe(HWND H);

  std::string FHostName;
  std::unique_ptr<TExpContext> FCtx;
  std::unique_ptr<TExpHost> FHost;
  std::string FBuildError;
  TExpStep FCurrent;
  int FDialogs = 0;
  int FIdle = 0;
  // What a drag still has to give after its press: its moves, then its
  // release. A loop the press started (a button or a window tracked until
  // the release) takes them as it waits.
  std::vector<TPoint> FDragRest;
  std::size_t FDragGiven = 0;
  bool FDragHeld = false;
  void DragOn(std::size_t Upto);
  std::vector<std::string> FErrors;  // messages and exceptions of the step (UTF-8)
  std::vector<TPopupOpen> FOpen;
  // A table as last seen: a hash of each row by its rowid (tables without
  // rowids: one hash of all their rows, under rowid 0).
  using TTableSnap = std::map<long long, std::uint64_t>;
  struct TFileWatch {
    std::string Path;
    void* Db = nullptr;  // our own connection
    long long Version = -1;
    std::map<std::string, TTableSnap> Tables;  // with the schema as table "sqlite_master"
  };
  static std::map<std::string, TTableSnap> Snapshot(void* Db);
  // What the step about to run may write (as the last one left the data
  // sets, what the host finds under it before it runs, and as things stood
  // before any gesture an oracle repeated).
  TExpWrites FWritable;
  std::vector<TFileWatch> FFiles;
  std::vector<std::uint32_t> FShownPixels, FFullPixels, FShownBuffer;
  int FShotWidth = 0, FShotHeight = 0;
  bool FThorough = true;
  std::map<HWND, int> FPresents;
};
