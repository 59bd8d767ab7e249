// The installation and the workbench under the hosts of the program's windows.
#include "explore/hosts/program.h"

#include <filesystem>

#include "app/mainform.h"
#include "app/program.h"
#include "bars/kxbar.h"
#include "explore/hosts/hosts.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace fs = std::filesystem;

namespace {

// The shipped data folder the build writes beside the programs.
fs::path ShippedData() {
  // The link leads to the running program on Linux. The first parent_path drops the file name and
  // the second its folder: /b/tools/walker gives /b/penvarro/data.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "penvarro" / "data";
}

}  // namespace

// The order matters: the folders and files come first, then the story's rows, then the workbench
// that is given their paths, and last the window the subclass opens in Open.
void TExpProgramHost::Build(TExpContext& Ctx) {
  // The slash at the end lets the paths below be made by plain joining.
  FRoot = Ctx.Dir() + "/";
  for (const char* D : {"bin", "data", "story", "out"}) fs::create_directories(FRoot + D);
  // copy_file without options throws when the target exists, so Ctx.Dir() must not hold an earlier
  // run's files.
  fs::copy_file(ShippedData() / "lib.l", FRoot + "data/lib.l");
  fs::copy_file(ShippedData() / "template.te", FRoot + "data/template.te");
  FStory = FRoot + "story/novel.t";
  fs::copy_file(ShippedData() / "template.te", FStory);
  {
    // The braces end this connection before the workbench starts. The rows make two chapters at
    // the top (tparent 0) and two scenes under chapter 1; the SQL steps in AddSteps count on tid 3
    // and on parent 1 being there.
    pvsql::Db Db(FStory);
    Db.Exec(
        "INSERT INTO Story1 (tid, tparent, tname, tsortid, ttext2) VALUES "
        "(1, 0, '第一章', '01', '第一章的正文'), (2, 1, '清晨', '02', '    清晨的雾还没散。'), "
        "(3, 1, '黄昏', '03', '黄昏'), (4, 0, '第二章', '04', '')");
  }
  // Only the path is passed on: Build makes the bin folder but puts no program in it.
  const std::string Exe = FRoot + "bin/penvro";
  const char* Argv[] = {Exe.c_str(), FStory.c_str()};
  // Argv holds the story either way; the count decides whether it is seen. With 1 the workbench
  // starts without a story on its command line.
  CreateWorkbench(StartWithStory() ? 2 : 1, Argv);
  MainForm->SetBounds(0, 0, 1280, 860);
  MainForm->Show();
  // Pumped before Open, so the subclass works on a frame that has handled its first messages, and
  // again after it, so the new window has too.
  Ctx.Pump();
  Open(Ctx);
  Ctx.Pump();
}

// Gathers the handles of the visible top-level forms afresh at each call, as dialogs come and go.
// MDI children are passed over because they lie inside the frame, which is listed itself. The list
// is empty when there is no Screen.
std::vector<HWND> TExpProgramHost::Windows() {
  std::vector<HWND> R;
  if (!Screen) return R;
  for (int I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* F = Screen->Forms(I);
    // a form placed inside another window (a bar's holder of a control) is no
    // window of the desktop's
    if (F->HandleAllocated() && F->Visible() && F->FormStyle() != fsMDIChild &&
        !(GetWindowLongPtrA(F->Handle(), GWL_STYLE) & WS_CHILD))
      R.push_back(F->Handle());
  }
  return R;
}

TComponent* TExpProgramHost::Root() { return MainForm; }

// Each entry pairs a message, with %s or the like where its variable part goes, with the user
// action that brings it up. The texts must follow the program's wording to the letter, line breaks
// and spaces included, so a reworded message needs its entry changed too.
std::vector<TExpAllowed> TExpProgramHost::Allowed() {
  std::vector<TExpAllowed> A = {
      {"Do you want to delete the item \"%s\"", "the Delete key on a tree's node asks before the node goes"},
      {"Do you want to delete the item \"%s\" and all the items below it", "the same for a node with children"},
      {"要删除节点“%s”吗？\n\n按“确定”删除，按“取消”保留。",
       "the Delete key on a tree's node asks before the node goes, in the workbench's words"},
      {"要删除节点“%s”和它下面的所有节点吗？\n\n按“确定”删除，按“取消”保留。", "the same for a node with children"},
      {"按 Esc 会放弃正在写的文字，把这里恢复成上次保存时的样子。\n\n按“确定”放弃这些文字；按“取消”保留它们，接着写。",
       "Esc over typing not yet saved asks before the typing goes"},
      {"没有选中文本, 要搜索整个文本吗?",
       "a search or replacement kept to the selection with nothing selected asks whether to search the whole text"},
      {"剪贴板里没有文字，什么也没有粘贴：剪贴板上现在是图片或别的内容。\n\n请先复制一段文字，再按 Ctrl+V 粘贴。",
       "a paste with no text on the clipboard says so"},
      {"没有保存：这条记录在文件里已经被别的程序或别的窗口改动或删除了，刚写的内容没有写进去。\n\n"
       "请先把正在写的文字复制下来另外保存，再关闭这个窗口，重新打开文件后接着写。",
       "a field typed and posted that the second connection changed in the file, in the workbench's words"},
      {"故事文件“%s”在打开以后被别的程序改动了（例如用备份覆盖了它），这个节点在文件里已经不是这里读出的样子。"
       "刚写的内容没有写进去，文件没有被改动。\n\n要把正在写的文字另存为一个文本文件吗？",
       "the story window's save of a node the second connection changed in the file: the typing is offered a "
       "file of its own"},
      {"故事文件“%s”在打开以后被别的程序改动了（例如用备份覆盖了它），这个节点在文件里已经不是这里读出的样子。"
       "刚写的内容没有写进去，文件没有被改动。此前保存到这个故事里的内容已不在那个文件里。",
       "the same with nothing being typed"},
      {"这个窗口还没有选择叙述表。\n\n请先在“目录”里选择一个叙述表。",
       "a node command of a narrative window in which no table was chosen yet"},
      {"这个窗口还没有选择叙述表，输入的文字无处保存：请先在“目录”里选一个叙述表，再输入文字。",
       "typing into a pane of a narrative window in which no table was chosen yet"},
      {"这个%s还没有节点：请先在它的树上点右键，选“添加”加一个节点，再输入文字。",
       "typing into a pane of a library window whose table holds no node yet"},
      {"还没有打开%s：请先选一个%s，再输入文字。", "typing into a pane of a library window whose table is not open"},
      {"这个节点刚写的文字没能写进故事文件，也还没有另存到别的文件里：换到别的节点，这些文字就会丢失，"
       "所以现在还停在这个节点上。\n\n请按“保存”，在问到时把正在写的文字另存为一个文本文件，然后再换节点。",
       "another node picked in the story window while the node being written, changed in the file by the second "
       "connection, was kept nowhere: the pick goes back"},
      {"表里还没有记录，输入的文字无处保存。", "typing into a pane whose table holds no record yet"},
      {"这里没有打开的表，输入的文字无处保存。", "typing into a pane whose table is not open"},
      {"这个小说表还没有节点：请先在“小说”面板的树上点右键，选“添加”加一个节点，再输入文字。",
       "typing into the story window's body text while its novel table holds no node"},
      {"这个故事还没有小说表：请先在“小说”面板点“新建”建一个小说表，再加节点、输入文字。",
       "typing into the story window's body text while the story has no novel table open"},
      {"   错误的文件格式.                   ",
       "a path typed into a file box of the copy window (opened from the frame's menu) that names "
       "no library (.l) or story (.t) file: the window says so when the box is left"},
      {"无法打开文件“%s.f”。系统找不到指定的文件。",
       "a name typed into the Open dialog of the flow-chart editor (a chart page's 设计 button, File > Open) "
       "that names no file: the dialog asks for no existing file and adds the chart extension, and the load says "
       "the file is not there"},
      {"%s\r\n找不到文件。\r\n请检查文件名是否正确。",
       "the frame's File > Open dialog, whose name box keeps the name of the story last opened, taken to "
       "another folder and its Open button pressed: it opens only a file that is there, says so and stays open"},
  };
  // The "sql" steps of AddSteps change rows behind the workbench's back, so a refused post is an
  // expected answer here, with or without a name before it.
  for (const TExpAllowed& R :
       ExpRowChangedElsewhere("a field typed and posted that the second connection changed in the file since it was read"))
    A.push_back(R);
  for (const TExpAllowed& Q : ExpBarCustomizingQuestions()) A.push_back(Q);
  return A;
}

// Item is a component name such as "N4", not a caption. The cast gives null both for a name the
// frame lacks and for a component that is no bar item, so either one throws and does not leave the
// host without its window.
void TExpProgramHost::OpenFromFrame(const char* Item) {
  auto* I = dynamic_cast<TkxBarItem*>(MainForm->FindComponent(Item));
  if (!I) throw Exception(AnsiString("the frame has no item ") + Item);
  I->Click();
}

// Passing through wsNormal makes the second call a real change of state even when the child is
// already maximised, so it is fitted to the frame again. Nothing happens when no child is active.
void TExpProgramHost::FitChild() {
  if (auto* C = dynamic_cast<TForm*>(MainForm->ActiveMDIChild())) {
    C->SetWindowState(wsNormal);
    C->SetWindowState(wsMaximized);
  }
}

void TExpProgramHost::AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) {
  // another program writes into the story file
  static const char* const kSql[] = {
      "UPDATE Story1 SET tname = '改过的' WHERE tid = 3",
      "INSERT INTO Story1 (tid, tparent, tname, tsortid) VALUES ((SELECT max(tid) + 1 FROM Story1), 1, '外来', '09')",
  };
  // The INSERT takes max(tid) + 1, so it can run many times: with the four starting rows it first
  // adds 5, then 6. The UPDATE hits the same row each time.
  TExpStep S;
  S.Kind = "sql";
  S.Args = {"1", kSql[Ctx.Below(int(std::size(kSql)))]};
  Out.push_back({S, 1});
  // the user leaves the program alone for ten minutes: the autosave runs
  TExpStep W;
  // The wait is in milliseconds: 600000 / 60000 = 10 minutes.
  W.Kind = "wait";
  W.Args = {"600000"};
  Out.push_back({W, 1});
}

// Step is not looked at: whatever was run, the files and Out go to FTreeRows, which adds the rows
// that may be written.
void TExpProgramHost::MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) { FTreeRows.Add(Files(), Out); }
