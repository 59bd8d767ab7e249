// Shared fixture of the application's tests: the program's libraries started
// on the headless backend as the program starts them, a fresh Application for
// each test, and a temporary folder of the test's own.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app_init.h"
#include "bars/bars_init.h"
#include "docking/kxdockmanager.h"
#include "editor/txteditinit.h"
#include "framework/framework_init.h"
#include "inplace/inplace_init.h"
#include "inspector/kxinspector.h"
#include "inspector/inspector_init.h"
#include "pagecontrol/pagecontrol_init.h"
#include "treechart/chartsinit.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"
#include "treechart/kxdbtreeview.h"
#include "treechart/kxtreeview.h"

// A file held by another process as a running Penvarro holds it (an
// exclusive flock; the flock tool keeps it until its input ends), for as long
// as this lives. Held() is false when the tool could not take it.
class HeldByAnotherProcess {
 public:
  explicit HeldByAnotherProcess(const std::string& File) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    holder_ = fork();
    if (holder_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      execlp("flock", "flock", "-x", File.c_str(), "-c", "echo y; cat", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    char held = 0;
    held_ = holder_ > 0 && read(out_, &held, 1) == 1 && held == 'y';
  }
  ~HeldByAnotherProcess() {
    if (in_ >= 0) close(in_);  // its input ends: the holder lets go and ends
    if (holder_ > 0) {
      int status = 0;
      waitpid(holder_, &status, 0);
    }
    if (out_ >= 0) close(out_);
  }
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;
  bool Held() const { return held_; }

 private:
  pid_t holder_ = -1;
  int in_ = -1, out_ = -1;
  bool held_ = false;
};

class AppTest : public CtlTest {
 protected:
  std::string Dir;

  void SetUp() override {
    CtlTest::SetUp();
    static bool once = false;
    if (!once) {
      once = true;
      InitResources();
      InitDataAccess();
      kxInitTreeViews();
      InitEditorClasses();
      InitChartClasses();
      InitApp();
    }
    InitFramework();
    InitBars();
    InitPageControl();
    kxInitDocking();
    InitInplace();
    InitInspector();
    std::string tmpl = (std::filesystem::temp_directory_path() / "pvappXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
  }
  // The shipped data folder, written by the build next to the test programs.
  static std::filesystem::path ShippedData() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "penvarro" / "data";
  }
  // An installation laid out in the test's folder as the program expects it:
  // bin, data with copies of the shipped library and template, story and out.
  // Returns its root, ending in "/".
  std::string LayOutInstallation() {
    namespace fs = std::filesystem;
    const std::string root = Dir + "/";
    for (const char* d : {"bin", "data", "story", "out"}) fs::create_directories(root + d);
    fs::copy_file(ShippedData() / "lib.l", root + "data/lib.l");
    fs::copy_file(ShippedData() / "template.te", root + "data/template.te");
    return root;
  }
  void TearDown() override {
    DoneForms();
    FinalizeInspector();
    FinalizeInplace();
    kxDoneDocking();
    FinalizeBars();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
  // Lets timers due within Ms fire.
  void Wait(int Ms) {
    hb->AdvanceClock(std::uint32_t(Ms));
    Pump();
  }
  // Clicks a screen point, never as the second click of a double click.
  void ClickAt(TPoint P) {
    hb->AdvanceClock(2000);
    hb->Click(P.x, P.y);
    Pump();
  }
  // Clicks the label of the node whose key is Key, as the author picks it.
  void ClickNode(TkxDBTreeView* Tree, int Key) {
    TTreeNode* n = Tree->FindNodeByKey(Variant(Key));
    ASSERT_NE(n, nullptr) << Key;
    ClickAt(LabelPoint(Tree, n));
    ASSERT_EQ(Tree->Selected(), n);
  }
  // The value cell of an inspector's row on the screen.
  static RECT ValueCell(TCustomkxInspector* Insp, TkxInspectorRow* Row) {
    TRect r;
    Insp->GetRowRect(Row->Node(), r);
    const TPoint tl = Insp->ClientToScreen(TPoint(r.left + Insp->DividerPos() + 2, r.top + 1));
    const TPoint br = Insp->ClientToScreen(TPoint(r.right - 1, r.bottom - 1));
    return RECT{tl.x, tl.y, br.x, br.y};
  }
  // Clicks into an editor and types Text (UTF-8) at the end of its text
  // through the input method.
  void TypeAtEnd(TWinControl* Editor, const char* Text) {
    ClickAt(At(Editor, 100, 20));
    ASSERT_EQ(GetFocus(), Editor->Handle());
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->CommitText(Text);
    Pump();
  }
  // Renames the selected node in place as the author does: F2, the new name
  // over the old one, Enter.
  void RenameSelected(TkxDBTreeView* Tree, const char* Name) {
    hb->Key(VK_F2);
    Pump();
    ASSERT_TRUE(Tree->IsEditing());
    hb->Key('A', HeadlessBackend::Ctrl);
    hb->CommitText(Name);
    hb->Key(VK_RETURN);
    Pump();
    ASSERT_FALSE(Tree->IsEditing());
  }
  static AnsiString A(const std::string& Utf8) { return Utf8ToAnsi(Utf8); }
  static std::string U8(const AnsiString& S) { return AnsiToUtf8(S); }
};
