// The common dialogs on the headless backend, answered by queued answers:
// message boxes and dialogs, input boxes, the file dialogs' rules and forms.
#include <stdlib.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <string>
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/classes/init.h"
#include "platform/controls/buttons.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"

namespace {

// Literals in this source are UTF-8, but the library's texts hold the ANSI code page, so Chinese
// literals are converted before they are passed in or compared. Plain ASCII has the same bytes in
// both and is used as it stands.
AnsiString A(const char* utf8) { return Utf8ToAnsi(utf8); }

// The first control of class C under Root that Match accepts.
template <class C>
C* Find(TWinControl* Root, std::function<bool(C*)> Match = nullptr) {
  // The search goes depth first: a control is tested before its own children, and its whole
  // subtree before its next sibling. "First" therefore depends on the order of the children. Root
  // itself is not tested, and null means that nothing below it matched.
  for (int i = 0; i < Root->ControlCount(); ++i) {
    TControl* c = Root->Controls(i);
    // An empty Match accepts the first control of the right class. It has to be tested before the
    // call, because calling an empty std::function throws.
    if (auto* hit = dynamic_cast<C*>(c); hit && (!Match || Match(hit))) return hit;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (C* hit = Find<C>(w, Match)) return hit;
  }
  return nullptr;
}

// Clicks the button captioned Caption as the user would.
void ClickButton(TCustomForm* Form, const AnsiString& Caption) {
  // The caption is compared whole, with its accelerator mark: "打开" would not find "打开(&O)".
  TButton* b = Find<TButton>(Form, [&](TButton* x) { return x->Caption() == Caption; });
  // The assertion leaves this helper only. The test is marked as failed, but the caller goes on
  // with its next statement.
  ASSERT_NE(b, nullptr) << Caption;
  // SendMessage returns after the click has been handled, so a caller can read what the click
  // changed, such as the form's new width, on its very next line.
  SendMessageA(b->Handle(), BM_CLICK, 0, 0);
}

// Each test starts with an empty answer queue, an empty log and a folder of its own. A test queues
// its answers first and then opens the dialog, because opening one does not return until the
// script has closed it or an error is raised.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hb = &HeadlessBackend::Install();
    PvResetWindowManager();
    hb->Reset();
    RegisterStandardWindowClasses();
    InitForms();
    InitDialogs();
    ClearDialogLog();
    ClearDialogAnswers();
    // With answers required, a dialog that finds the queue empty raises EDialogNotAnswered. A
    // script that is too short then fails its test instead of leaving it waiting.
    SetDialogAnswersRequired(true);
    // mkdtemp writes the unique name over the six X's, so the template has to be a writable array
    // and not a pointer to a literal. dir keeps its own copy after the array is gone.
    char tmpl[] = "/tmp/pvdlgXXXXXX";
    dir = mkdtemp(tmpl);
    ShotFolder() = dir;
    // A file dialog without ofNoChangeDir moves the process to the chosen file's folder, so the
    // starting folder is kept for TearDown.
    cwd = GetCurrentDir();
  }
  void TearDown() override {
    // The hook is set for the whole library, not for one dialog, so it is taken away here or it
    // would answer the file dialogs of later tests.
    SetFileDialogHook(nullptr);
    ClearDialogAnswers();
    DoneForms();
    PvResetWindowManager();
    hb->Reset();
    // This comes before the folder is deleted, since a test may have left the process standing
    // inside it.
    SetCurrentDir(cwd);
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  void Touch(const std::string& rel) {
    // The single byte is enough for tests that look only at names, and it also serves as a file
    // that is no picture. Folders named in rel must exist beforehand, as an ofstream creates none.
    std::ofstream(SysFileName(dir + "/" + rel)) << "x";  // names are CP936
  }
  // The test's own folder, where screenshots go unless PV_SCREENSHOT_DIR names one to keep them in.
  static std::string& ShotFolder() {
    // Screenshot is static so that lambdas can call it without capturing the fixture. The folder
    // is therefore shared here, and SetUp points it at the current test's folder each time.
    static std::string folder;
    return folder;
  }
  // Saves the dialog as it is shown now.
  static void Screenshot(TCustomForm* f, const std::string& name) {
    // Paint messages still waiting are handled first, otherwise the picture could show the dialog
    // before its latest change.
    PvProcessMessages();
    RECT r;
    GetWindowRect(f->Handle(), &r);
    const char* to = getenv("PV_SCREENSHOT_DIR");
    // An empty variable counts as unset. Without it the picture lands in the test's folder and
    // goes when TearDown removes that folder.
    std::string path = (to && *to ? std::string(to) : ShotFolder()) + "/" + name;
    HeadlessBackend::Install().SaveScreenshot(path, &r);
    std::printf("screenshot: %s\n", path.c_str());
  }
  // An answer typing keys on the backend, handled by the dialog's own loop.
  TDialogAnswer Keys(std::vector<unsigned> Vks, unsigned Modifiers = 0) {
    // The step runs later, inside the dialog's loop, when Keys has long returned; Vks and
    // Modifiers are therefore captured by value. The answer has no Press, so the keys themselves
    // must close the dialog, or it takes the next queued answer.
    return TDialogAnswer().Do([this, Vks, Modifiers](TCustomForm*) {
      for (unsigned vk : Vks) hb->Key(vk, Modifiers);
      Application->ProcessMessages();
    });
  }
  HeadlessBackend* hb = nullptr;
  std::string dir;
  AnsiString cwd;
};

TEST_F(DialogsTest, MessageBoxReturnsTheAnsweredButton) {
  // The call must return the id of the button the script pressed, for example IDRETRY from an
  // abort/retry/ignore box.
  struct Case {
    UINT flags;
    int press;
  } cases[] = {
      {MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL},      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDRETRY}, {MB_RETRYCANCEL | MB_ICONHAND, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    AnswerButton(c.press);
    EXPECT_EQ(MessageBoxA(nullptr, A("保存修改吗？").c_str(), "Penvarro", c.flags), c.press);
    // Nothing may be left over: an unused answer would go to the next box and shift all the later
    // cases by one.
    EXPECT_EQ(PendingDialogAnswers(), 0);
  }
  // The log is not cleared between the cases, so six boxes leave six entries, and entry 0 belongs
  // to the first case.
  ASSERT_EQ(DialogLog().size(), 6u);
  EXPECT_EQ(DialogLog()[0].Kind, "Message");
  EXPECT_EQ(DialogLog()[0].Caption, "Penvarro");
  EXPECT_EQ(DialogLog()[0].Text, A("保存修改吗？"));
}

// A program's own words for a library's text: every kind of message shows
// the hook's text, an error the message loop shows among them; texts the
// hook leaves alone show as they are.
AnsiString InOurWords(const AnsiString& Text) {
  // the message loop ends an error's text with a full stop
  return Text == "Record not found" || Text == "Record not found." ? A("找不到这条记录。") : Text;
}

TEST_F(DialogsTest, TheApplicationsMessageWordsGiveEveryMessageTheProgramsWords) {
  Application->MessageWords = &InOurWords;
  // Four ways to the same text: the Windows-style call, MessageDlg, ShowMessage and an exception
  // shown by the application. One hook has to cover them all.
  const std::vector<std::function<void()>> shows = {
      [] { MessageBoxA(nullptr, "Record not found", "Penvarro", MB_OK); },
      [] { MessageDlg("Record not found", mtError, {mbOK}); },
      [] { ShowMessage("Record not found"); },
      [] {
        try {
          throw Exception("Record not found");
        } catch (...) {
          // HandleException is given no exception object, so it has to be called inside the catch
          // block, while the error is still the one being handled.
          Application->HandleException(nullptr);
        }
      },
  };
  for (std::size_t i = 0; i < shows.size(); ++i) {
    SCOPED_TRACE(i);
    // Clearing the log in each round makes entry 0 the message of this round and lets the size
    // check catch a second message.
    ClearDialogLog();
    AnswerButton(mrOk);
    shows[i]();
    EXPECT_EQ(PendingDialogAnswers(), 0);
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].Text, A("找不到这条记录。"));
  }
  ClearDialogLog();
  AnswerButton(mrOk);
  // The counter-check: this text is not one the hook replaces, so it must come through unchanged.
  ShowMessage("Field 'x' not found");
  ASSERT_EQ(DialogLog().size(), 1u);
  EXPECT_EQ(DialogLog()[0].Text, "Field 'x' not found");
}

TEST_F(DialogsTest, EnterPressesTheDefaultButtonAndEscapeTheCancelOne) {
  auto key = [this](unsigned vk) { return Keys({vk}); };
  // The default-button flags count from the left: MB_DEFBUTTON2 on Yes/No makes Enter give IDNO,
  // and MB_DEFBUTTON3 on Yes/No/Cancel makes it give IDCANCEL. With a lone OK button, Escape has
  // nothing else to give and returns IDOK.
  struct Case {
    UINT flags;
    unsigned vk;
    int result;
  } cases[] = {
      {MB_YESNO, VK_RETURN, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_OK, VK_ESCAPE, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    QueueDialogAnswer(key(c.vk));
    EXPECT_EQ(Application->MessageBox("x", "t", c.flags), c.result);
  }
  // A yes/no box has no cancel button: Escape leaves it open, and with no
  // further answer the box is closed with an error naming it.
  QueueDialogAnswer(key(VK_ESCAPE));
  try {
    Application->MessageBox(A("删除此章节？"), "t", MB_YESNO);
    ADD_FAILURE() << "no error";
  } catch (const EDialogNotAnswered& e) {
    EXPECT_NE(e.Message.find(A("删除此章节？")), std::string::npos) << e.Message;
    // "still open" tells this case, where an answer was used but did not close the box, from a box
    // that found no answer at all.
    EXPECT_NE(e.Message.find("still open"), std::string::npos) << e.Message;
  }
}

TEST_F(DialogsTest, UnansweredDialogsRaiseInsteadOfWaiting) {
  // No answer is queued in this test, so each kind of dialog has to raise on its own. The error
  // carries the dialog's kind and its text, which shows from the message alone which script is
  // missing.
  try {
    MessageDlg(A("文件已更改。"), mtWarning, mbOKCancel);
    ADD_FAILURE() << "no error";
  } catch (const EDialogNotAnswered& e) {
    EXPECT_NE(e.Message.find("Message"), std::string::npos);
    EXPECT_NE(e.Message.find(A("文件已更改。")), std::string::npos);
  }
  AnsiString v = "old";
  EXPECT_THROW(InputQuery("c", "p", v), EDialogNotAnswered);
  TOpenDialog od(nullptr);
  EXPECT_THROW(od.Execute(), EDialogNotAnswered);
  // Checked after three raised errors, so it also proves that the forms are taken down while the
  // exception leaves the dialog.
  EXPECT_EQ(Screen->FormCount(), 0);  // nothing left on screen
}

// Once the session ends (a termination signal) nobody answers: a message
// box or any modal form is not shown and gets the cancel answer at once,
// rather than keep the program from ending.
TEST_F(DialogsTest, NoDialogWaitsForAnAnswerOnceTheSessionEnds) {
  PvEndSession(ENDSESSION_CLOSEAPP);
  // This answer is bait. The box has to return IDCANCEL, although a Yes/No box has no such button,
  // and the Yes has to be still in the queue, which shows that the box never came up to take it.
  AnswerButton(mrYes);
  EXPECT_EQ(MessageBoxA(nullptr, A("粘贴失败。").c_str(), "Penvarro", MB_YESNO), IDCANCEL);
  EXPECT_EQ(PendingDialogAnswers(), 1) << "the box was answered";
  ClearDialogAnswers();
  TForm form(nullptr, 0);
  bool shown = false;
  // An event is an object together with one of its member functions, so a small struct carries the
  // flag that a lambda would otherwise capture.
  struct OnShow {
    bool& shown;
    void Show(TObject*) { shown = true; }
  } onShow{shown};
  form.OnShow = TNotifyEvent(&onShow, &OnShow::Show);
  // No answer is queued here. A form that did open would find nobody to close it; instead
  // ShowModal returns at once, without running OnShow.
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(form.Visible());
}

TEST_F(DialogsTest, ScriptErrorsReachTheCaller) {
  // A script that asks for something the dialog does not have raises EDialogScriptError. That is
  // kept apart from EDialogNotAnswered, which means that the script ran out.
  AnswerButton(mrRetry);  // not on the dialog
  EXPECT_THROW(MessageDlg("m", mtError, TMsgDlgButtons{mbOK}), EDialogScriptError);
  AnswerText("typed");  // a message has no edit box
  EXPECT_THROW(ShowMessage("m"), EDialogScriptError);
}

TEST_F(DialogsTest, MessageDlgButtonsAndResults) {
  // The "to all" results come from sets holding both the plain and the "all" buttons, so a mix-up
  // such as mrYes for mrYesToAll would show. The last row builds its set by hand.
  struct Case {
    TMsgDlgButtons buttons;
    TModalResult press;
  } cases[] = {
      {mbYesNoCancel, mrNo},
      {mbYesAllNoAllCancel, mrYesToAll},
      {mbYesAllNoAllCancel, mrNoToAll},
      {mbAbortRetryIgnore, mrIgnore},
      {TMsgDlgButtons{mbAll, mbCancel}, mrAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    AnswerButton(c.press);
    EXPECT_EQ(MessageDlg(A("替换所有匹配项？"), mtConfirmation, c.buttons), c.press);
  }
  AnswerButton(mrOk);
  ShowMessage("done");
  EXPECT_EQ(DialogLog().back().Text, "done");
}

TEST_F(DialogsTest, InputQueryTakesTypedText) {
  AnsiString v = A("旧名");
  // The steps run in the order they are chained, so the picture shows the typed text and is taken
  // while the box is still up. Typing replaces what the box held: v ends as the new name alone,
  // without "旧名" in front.
  QueueDialogAnswer(TDialogAnswer()
                        .TypeText(A("第一章：青石镇"))
                        .Do([](TCustomForm* f) { Screenshot(f, "pv_input_box.png"); })
                        .Press(mrOk));
  EXPECT_TRUE(InputQuery(A("重命名"), A("新名称："), v));
  EXPECT_EQ(v, A("第一章：青石镇"));

  // Cancel has to leave v alone even though something was typed, so v still holds the name
  // accepted above.
  QueueDialogAnswer(TDialogAnswer().TypeText("ignored").Press(mrCancel));
  EXPECT_FALSE(InputQuery(A("重命名"), A("新名称："), v));
  EXPECT_EQ(v, A("第一章：青石镇"));

  // InputBox returns the default both after Cancel and after an unchanged OK. A caller that must
  // tell the two apart needs InputQuery, which returns a bool.
  AnswerCancel();
  EXPECT_EQ(InputBox("c", "p", "default"), "default");
  AnswerButton(mrOk);  // accepts the default as it stands
  EXPECT_EQ(InputBox("c", "p", "default"), "default");
  EXPECT_EQ(DialogLog().back().Kind, "Input");
  EXPECT_EQ(DialogLog().back().Text, "p");
}

TEST(FileFilter, ParsesDescriptionsAndMasks) {
  // The fields between the bars are read in pairs of description and masks, and the closing bar
  // starts no fourth pair. Masks are split at semicolons and trimmed, so "*.t; *.te ;*.l" gives
  // three.
  auto f = ParseFileFilter(Utf8ToAnsi("文本 (*.txt)|*.txt|故事|*.t; *.te ;*.l|全部|*.*|"));
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Description, Utf8ToAnsi("文本 (*.txt)"));
  EXPECT_EQ(f[1].Masks, (std::vector<AnsiString>{"*.t", "*.te", "*.l"}));
  EXPECT_EQ(f[2].Masks, std::vector<AnsiString>{"*.*"});
  EXPECT_TRUE(ParseFileFilter("").empty());
  // A description without masks raises, and so does a mask field holding only blanks and
  // semicolons. An empty string is no error and gives no filters.
  EXPECT_THROW(ParseFileFilter("Text|*.txt|All"), EInvalidOperation);
  EXPECT_THROW(ParseFileFilter("Text| ; "), EInvalidOperation);
}

TEST(FileFilter, MasksAndDefaultExtension) {
  // The masks differ in case from the names on purpose: "a.T" matches "*.t" and "b.te" matches
  // "*.TE". "*.*" also takes a name without a dot, and an empty list takes every name.
  std::vector<AnsiString> story{"*.t", "*.TE"};
  EXPECT_TRUE(MatchesFileMasks("a.T", story));
  EXPECT_TRUE(MatchesFileMasks("b.te", story));
  EXPECT_FALSE(MatchesFileMasks("c.txt", story));
  EXPECT_TRUE(MatchesFileMasks("noext", {"*.*"}));
  EXPECT_TRUE(MatchesFileMasks(Utf8ToAnsi("青石.t"), story));
  EXPECT_TRUE(MatchesFileMasks("x", {}));

  // The extension may be given with or without its dot. It is added only when the name has none:
  // "/d/book.txt" stays, while "/d.x/book" gets ".t" because the dot in the folder does not count.
  // An empty extension adds nothing.
  struct Case {
    const char* name;
    const char* ext;
    const char* out;
  } cases[] = {
      {"/d/book", "t", "/d/book.t"},   {"/d/book", ".t", "/d/book.t"}, {"/d/book.txt", "t", "/d/book.txt"},
      {"/d.x/book", "t", "/d.x/book.t"}, {"/d/book", "", "/d/book"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyDefaultExt(c.name, c.ext), c.out) << c.name;
}

TEST_F(DialogsTest, FileDialogModelRules) {
  // The folder holds a.txt, b.md and sub/c.txt, so a typed name can be a file, a file lacking its
  // extension, a folder, a mask or nothing that exists.
  ForceDirectories(dir + "/sub");
  Touch("a.txt");
  Touch("b.md");
  Touch("sub/c.txt");
  using M = TFileDialogModel;
  // An empty file column means that the path is not checked. The other rows check the full path,
  // even for a refused name: "missing.txt" still returns its path with arFileNotFound. Quotes and
  // outer blanks are dropped, so '  "a.txt" ' is accepted as a.txt.
  struct Case {
    bool save;
    TOpenOptions options;
    const char* text;
    M::TAcceptResult result;
    const char* file;  // relative to the folder
  } cases[] = {
      {false, {ofFileMustExist}, "a.txt", M::arAccepted, "a.txt"},
      {false, {ofFileMustExist}, "a", M::arAccepted, "a.txt"},  // the default extension
      {false, {ofFileMustExist}, "missing.txt", M::arFileNotFound, "missing.txt"},
      {false, {}, "missing.txt", M::arAccepted, "missing.txt"},
      {false, {}, "nodir/x.txt", M::arPathNotFound, ""},
      {false, {}, "  \"a.txt\" ", M::arAccepted, "a.txt"},
      {false, {}, "   ", M::arEmpty, ""},
      {false, {}, "sub", M::arNavigated, ""},
      {false, {}, "*.md", M::arMasksChanged, ""},
      {true, {ofOverwritePrompt}, "a", M::arConfirmOverwrite, "a.txt"},
      {true, {}, "a", M::arAccepted, "a.txt"},
      {true, {ofOverwritePrompt}, "new", M::arAccepted, "new.txt"},
      {true, {ofOverwritePrompt}, "sub/c", M::arConfirmOverwrite, "sub/c.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row needs a fresh model, because Accept changes it: "sub" moves to that folder and
    // "*.md" replaces the masks, which would alter what later rows find.
    M m(c.save, c.options, "txt");
    ASSERT_TRUE(m.SetDir(dir));
    AnsiString file;
    EXPECT_EQ(m.Accept(c.text, file), c.result);
    if (*c.file) {
      EXPECT_EQ(file, dir + "/" + c.file);
    }
  }
  M m(false, {}, "");
  ASSERT_TRUE(m.SetDir(dir));
  // Masks narrow the files only: b.md disappears from the list while the folder sub stays, so that
  // one can still walk through it.
  m.SetMasks({"*.txt"});
  EXPECT_EQ(m.Folders(), std::vector<AnsiString>{"sub"});
  EXPECT_EQ(m.Files(), std::vector<AnsiString>{"a.txt"});
  EXPECT_TRUE(m.OpenFolder("sub"));
  EXPECT_EQ(m.Dir(), dir + "/sub");
  EXPECT_FALSE(m.OpenFolder("nothere"));
  // The folder exists, but OpenFolder does not take a path of several parts; ".." by itself goes
  // one level up.
  EXPECT_FALSE(m.OpenFolder("../sub"));
  EXPECT_TRUE(m.OpenFolder(".."));
  EXPECT_EQ(m.Dir(), dir);
  // A file is no folder. The call returns false and the model stays where it was, as the next
  // check shows.
  EXPECT_FALSE(m.SetDir(dir + "/a.txt"));
  EXPECT_EQ(m.Dir(), dir);
  // The root has no parent, so Up reports false there.
  ASSERT_TRUE(m.SetDir("/"));
  EXPECT_FALSE(m.Up());
}

TEST_F(DialogsTest, OpenDialogChoosesAFileByNavigation) {
  ForceDirectories(dir + "/" + A("书稿") + "/" + A("草稿"));
  Touch(A("书稿") + "/a.txt");
  Touch(A("书稿") + "/b.md");
  Touch(A("书稿") + "/" + A("第一章 青石镇.txt"));
  Touch(A("书稿") + "/.hidden.txt");
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetFilter(A("文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*"));
  od.SetOptions({ofHideReadOnly, ofFileMustExist, ofNoChangeDir});
  // Opening a folder keeps the dialog running, so the file is picked from the new folder's list by
  // its bare name.
  QueueDialogAnswer(TDialogAnswer()
                        .OpenFolder(A("书稿"))
                        .Do([](TCustomForm* f) { Screenshot(f, "pv_file_dialog.png"); })
                        .Select("a.txt")
                        .Press(mrOk));
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(od.FileName(), dir + "/" + A("书稿") + "/a.txt");
  EXPECT_EQ(od.Files()->Count(), 1);
  // FilterIndex counts from 1: the first pair of the filter is 1, and "所有文件" below is 2.
  EXPECT_EQ(od.FilterIndex(), 1);
  EXPECT_EQ(GetCurrentDir(), cwd);  // ofNoChangeDir

  // The filter hides b.md until the type box shows all files.
  od.SetFileName("");
  // The name left by the first run was emptied just above, because the folder of a file name goes
  // before InitialDir.
  od.SetInitialDir(dir + "/" + A("书稿"));
  // Select raises when the list does not show the name, so these scripts need no Press.
  // ".hidden.txt" would pass the mask "*.txt" and is left out all the same, for its leading dot.
  for (const char* hidden : {"b.md", ".hidden.txt"}) {
    QueueDialogAnswer(TDialogAnswer().Select(hidden));
    EXPECT_THROW(od.Execute(), EDialogScriptError) << hidden;
  }
  // Select also finds an entry of the type box. Choosing it refreshes the list, after which b.md
  // can be picked.
  QueueDialogAnswer(TDialogAnswer().Select(A("所有文件 (*.*)")).Select("b.md").Press(mrOk));
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(ExtractFileName(od.FileName()), "b.md");
  EXPECT_EQ(od.FilterIndex(), 2);
  EXPECT_EQ(DialogLog().back().Kind, "Open");
}

TEST_F(DialogsTest, OpenDialogRefusesAMissingFile) {
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofFileMustExist, ofNoChangeDir});
  // The three answers go to the dialog, then to the warning it opens, then to the dialog again,
  // which the refused name did not close.
  QueueDialogAnswer(TDialogAnswer().TypeText("missing.txt").Press(mrOk));
  AnswerButton(mrOk);  // the warning
  AnswerCancel();      // the dialog, still open
  EXPECT_FALSE(od.Execute());
  // A dialog is logged once, when it appears. Its second answer adds no entry, so entry 1 is the
  // warning.
  ASSERT_EQ(DialogLog().size(), 2u);
  EXPECT_EQ(DialogLog()[1].Kind, "Message");
  EXPECT_NE(DialogLog()[1].Text.find("missing.txt"), std::string::npos);
}

TEST_F(DialogsTest, SaveDialogAsksBeforeOverwriting) {
  Touch("c.txt");
  TSaveDialog sd(nullptr);
  sd.SetInitialDir(dir);
  // The default extension is added before the overwrite check: typing "c" asks about c.txt, which
  // exists, while "d" becomes d.txt and passes without a question.
  sd.SetDefaultExt("txt");
  sd.SetTitle(A("保存故事"));
  sd.SetOptions({ofOverwritePrompt, ofNoChangeDir});

  // "No" keeps the dialog open; another name is then accepted.
  QueueDialogAnswer(TDialogAnswer().TypeText("c").Press(mrOk));
  AnswerButton(mrNo);
  QueueDialogAnswer(TDialogAnswer().TypeText("d").Press(mrOk));
  ASSERT_TRUE(sd.Execute());
  EXPECT_EQ(sd.FileName(), dir + "/d.txt");
  // Three answers but two entries: the save dialog and one question. The second name was taken by
  // the same dialog and raised no question.
  ASSERT_EQ(DialogLog().size(), 2u);
  EXPECT_EQ(DialogLog()[0].Caption, A("保存故事"));
  EXPECT_NE(DialogLog()[1].Text.find(dir + "/c.txt"), std::string::npos);

  // "Yes" accepts the existing file.
  QueueDialogAnswer(TDialogAnswer().TypeText("c.txt").Press(mrOk));
  AnswerButton(mrYes);
  ASSERT_TRUE(sd.Execute());
  EXPECT_EQ(sd.FileName(), dir + "/c.txt");

  // Without the option nobody is asked.
  ClearDialogLog();
  sd.SetOptions({ofNoChangeDir});
  // The same existing file is chosen again, now without ofOverwritePrompt. One log entry means
  // that only the dialog itself appeared.
  AnswerText("c");
  ASSERT_TRUE(sd.Execute());
  EXPECT_EQ(DialogLog().size(), 1u);
}

TEST_F(DialogsTest, OpenDialogStartsInTheFileNamesFolder) {
  ForceDirectories(dir + "/x");
  Touch("x/f.txt");
  TOpenDialog od(nullptr);
  // The folder of the file name wins over InitialDir, which is set to another folder so that the
  // two cannot be confused.
  od.SetFileName(dir + "/x/f.txt");
  od.SetInitialDir("/");
  od.SetOptions({ofNoChangeDir});
  AnswerButton(mrOk);  // the name box already holds f.txt
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(od.FileName(), dir + "/x/f.txt");
  // For a file dialog the logged text is the folder it shows.
  EXPECT_EQ(DialogLog().back().Text, dir + "/x");
}

TEST_F(DialogsTest, ChangesTheCurrentFolderUnlessAskedNotTo) {
  Touch("a.txt");
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  AnswerText("a.txt");
  ASSERT_TRUE(od.Execute());
  // With ofNoChangeDir not set, accepting a file makes its folder the current one. TearDown goes
  // back to the folder kept in cwd.
  EXPECT_EQ(GetCurrentDir(), dir);
}

TEST_F(DialogsTest, ColorAndFontDialogs) {
  TColorDialog cd(nullptr);
  cd.SetColor(clRed);
  // The typed text is a TColor in hexadecimal, whose lowest byte is red and whose middle byte is
  // green, so this one is pure green.
  QueueDialogAnswer(TDialogAnswer().TypeText("$00FF00").Press(mrOk));
  ASSERT_TRUE(cd.Execute());
  EXPECT_EQ(cd.Color(), TColor(0x00FF00));
  AnswerCancel();
  EXPECT_FALSE(cd.Execute());
  EXPECT_EQ(cd.Color(), TColor(0x00FF00));
  // A colour that cannot be read raises as soon as it is typed, so no button is needed.
  QueueDialogAnswer(TDialogAnswer().TypeText("green"));
  EXPECT_THROW(cd.Execute(), EDialogScriptError);

  TFontDialog fd(nullptr);
  fd.Font()->SetSize(9);
  // Text typed into the font dialog goes to the size box; names and styles are chosen with Select,
  // as a later test does.
  QueueDialogAnswer(TDialogAnswer().TypeText("12").Press(mrOk));
  ASSERT_TRUE(fd.Execute());
  EXPECT_EQ(fd.Font()->Size(), 12);
  EXPECT_EQ(DialogLog().back().Kind, "Font");
}

TEST_F(DialogsTest, ScreenshotOfAMessageDialog) {
  QueueDialogAnswer(TDialogAnswer()
                        .Do([](TCustomForm* f) { Screenshot(f, "pv_message_dialog.png"); })
                        .Press(mrYes));
  EXPECT_EQ(MessageDlg(A("故事“青石镇”已修改。\r\n是否保存修改？"), mtConfirmation, mbYesNoCancel), mrYes);
  QueueDialogAnswer(TDialogAnswer()
                        .Do([](TCustomForm* f) { Screenshot(f, "pv_message_box.png"); })
                        .Press(IDOK));
  EXPECT_EQ(Application->MessageBox(A("无法打开文件。"), A("错误"), MB_OK | MB_ICONHAND), IDOK);
  // The other two icons, and a text that keeps its spaces.
  QueueDialogAnswer(TDialogAnswer().Do([](TCustomForm* f) { Screenshot(f, "pv_message_warning.png"); }).Press(mrOk));
  MessageDlg(A("   错误的文件格式.                   "), mtWarning, TMsgDlgButtons{mbOK});
  // Blanks at both ends belong to the text and must reach the box untrimmed.
  EXPECT_EQ(DialogLog().back().Text, A("   错误的文件格式.                   "));
  QueueDialogAnswer(TDialogAnswer().Do([](TCustomForm* f) { Screenshot(f, "pv_message_info.png"); }).Press(mrOk));
  MessageDlg(A("已完成。"), mtInformation, TMsgDlgButtons{mbOK, mbHelp});
}

TEST_F(DialogsTest, KeysMoveBetweenButtonsAndPressThem) {
  using K = std::vector<unsigned>;
  // Each row opens a new dialog with the focus on its default button, here the first. With three
  // buttons, one Tab reaches No and three come back to Yes. Without a Cancel button MessageDlg
  // takes Escape as No, whereas a Yes/No box from Application->MessageBox stays open.
  struct Case {
    TMsgDlgButtons buttons;
    K keys;
    unsigned modifiers;
    TModalResult result;
  } cases[] = {
      {mbYesNoCancel, K{VK_RETURN}, 0, mrYes},                          // the default button
      {mbYesNoCancel, K{VK_TAB, VK_RETURN}, 0, mrNo},                   // the focused button answers Enter
      {mbYesNoCancel, K{VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, 0, mrYes},  // tab order wraps
      {mbYesNoCancel, K{VK_TAB, VK_SPACE}, 0, mrNo},
      {mbYesNoCancel, K{'N'}, 0, mrNo},                                 // accelerator of 否(&N)
      {mbYesNoCancel, K{'N'}, HeadlessBackend::Alt, mrNo},
      {mbYesNoCancel, K{VK_ESCAPE}, 0, mrCancel},
      {TMsgDlgButtons{mbYes, mbNo}, K{VK_ESCAPE}, 0, mrNo},             // no Cancel: Escape is No
      {mbAbortRetryIgnore, K{'I'}, 0, mrIgnore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result << " first key " << c.keys[0]);
    QueueDialogAnswer(Keys(c.keys, c.modifiers));
    EXPECT_EQ(MessageDlg(A("替换所有匹配项？"), mtConfirmation, c.buttons), c.result);
  }
}

TEST_F(DialogsTest, TheCloseBoxGivesTheCancelAnswer) {
  // WM_CLOSE is what a window receives when the user clicks its close box. It is sent to the form
  // directly, past the buttons.
  auto close = TDialogAnswer().Do([](TCustomForm* f) { SendMessageA(f->Handle(), WM_CLOSE, 0, 0); });
  QueueDialogAnswer(close);
  EXPECT_EQ(Application->MessageBox("x", "t", MB_OKCANCEL), IDCANCEL);
  QueueDialogAnswer(close);
  EXPECT_EQ(Application->MessageBox("x", "t", MB_OK), IDOK);
  // Yes/No has no cancel answer: the box stays open for a real one.
  QueueDialogAnswer(TDialogAnswer(close).Press(IDNO));
  // The answer was a copy of the close step with a press added. Had WM_CLOSE closed the box, the
  // press of No would have come too late; IDNO shows that the box was still there.
  EXPECT_EQ(Application->MessageBox("x", "t", MB_YESNO), IDNO);
}

TEST_F(DialogsTest, MessageIconsArePaintedLikeTheClassicOnes) {
  // A colour class of a pixel: white, blue, red, yellow, black, or the face.
  auto kind = [](std::uint32_t p) {
    // The bitmap's pixels keep red in the high byte of the three, whereas a COLORREF keeps it in
    // the lowest. That is why the face colour further down is taken apart with the GetXValue
    // macros instead of being compared as one number.
    int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // The classes are ranges, so a slightly different shade still counts as the same colour. Only
    // the face must match exactly, and a pixel that fits nothing gives '?', which no row expects.
    if (r >= 230 && g >= 230 && b >= 230) return 'w';
    if (b >= 200 && r <= 60 && g <= 60) return 'b';
    if (r >= 170 && g <= 90 && b <= 90) return 'r';
    if (r >= 200 && g >= 180 && b <= 140) return 'y';
    if (r <= 60 && g <= 60 && b <= 60) return 'k';
    COLORREF face = ColorToRGB(clBtnFace);
    if (r == GetRValue(face) && g == GetGValue(face) && b == GetBValue(face)) return 'f';
    return '?';
  };
  // Each row names a point in the 32 by 32 icon and the colour class there. The 'f' rows lie
  // outside the drawn shape and check that the dialog's face shows around it.
  struct Case {
    TMsgDlgType type;
    int x, y;
    char expect;
  } cases[] = {
      {mtInformation, 7, 14, 'w'},  {mtInformation, 24, 14, 'w'}, {mtInformation, 15, 16, 'b'},
      {mtInformation, 15, 7, 'b'},  {mtInformation, 0, 0, 'f'},   {mtConfirmation, 7, 14, 'w'},
      {mtConfirmation, 22, 9, 'w'}, {mtConfirmation, 15, 21, 'b'}, {mtConfirmation, 12, 8, 'b'},
      {mtError, 5, 15, 'r'},        {mtError, 15, 15, 'w'},        {mtError, 0, 0, 'f'},
      {mtWarning, 10, 25, 'y'},     {mtWarning, 15, 23, 'k'},      {mtWarning, 15, 14, 'k'},
      {mtWarning, 3, 5, 'f'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.x << "," << c.y);
    // No row expects 0, so a step that stops at one of its assertions before reading the pixel
    // also fails the comparison below.
    char seen = 0;
    QueueDialogAnswer(TDialogAnswer()
                          .Do([&](TCustomForm* f) {
                            TImage* icon = Find<TImage>(f);
                            ASSERT_NE(icon, nullptr);
                            ASSERT_EQ(icon->Picture()->Width(), 32);
                            seen = kind(icon->Picture()->Bitmap()->ScanLine(c.y)[c.x]);
                          })
                          .Press(mrOk));
    MessageDlg("m", c.type, TMsgDlgButtons{mbOK});
    EXPECT_EQ(seen, c.expect);
  }
  // It starts as true so that a step that never ran would fail the check.
  bool hasIcon = true;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* f) { hasIcon = Find<TImage>(f) != nullptr; }).Press(mrOk));
  ShowMessage("plain");
  EXPECT_FALSE(hasIcon);
}

// A handler of a dialog that raises: the message loop hands the error to
// HandleException, which shows it, and the dialog goes on.
TEST_F(DialogsTest, ExceptionInADialogHandlerIsShownAndTheDialogGoesOn) {
  Touch("a.txt");
  struct Guard {
    int calls = 0;
    void CanClose(TObject*) {
      // Only the first call raises. The first attempt to close therefore fails and the second goes
      // through, which gives exactly two calls.
      if (++calls == 1) throw EInvalidOperation(A("文件已被锁定"));
    }
  } guard;
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofNoChangeDir});
  od.OnCanClose = TNotifyEvent(&guard, &Guard::CanClose);
  QueueDialogAnswer(TDialogAnswer().TypeText("a.txt").Do([this](TCustomForm*) {
    // Enter is sent as a real key and handled in the message loop, so the error takes the way it
    // would take when a user presses Enter.
    hb->Key(VK_RETURN);
    Application->ProcessMessages();
  }));
  AnswerButton(IDOK);  // the error's message box
  AnswerButton(mrOk);  // the dialog, still open
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(guard.calls, 2);
  // The name typed before the error is still in the box, so the later press of OK accepts it
  // without typing it again.
  EXPECT_EQ(od.FileName(), dir + "/a.txt");
  ASSERT_EQ(DialogLog().size(), 2u);
  EXPECT_EQ(DialogLog()[1].Kind, "Message");
  EXPECT_EQ(DialogLog()[1].Text, A("文件已被锁定"));
}

TEST_F(DialogsTest, FileDialogFollowsTypedPathsAndExplainsBadOnes) {
  ForceDirectories(dir + "/sub");
  Touch("sub/c.txt");
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofFileMustExist, ofPathMustExist, ofNoChangeDir});
  // A typed folder opens it; a file chosen there is the answer.
  QueueDialogAnswer(TDialogAnswer().TypeText(dir + "/sub").Press(mrOk).Select("c.txt").Press(mrOk));
  // The first press of OK only moved to the typed folder, and the script went on in the same
  // dialog. Execute returned when the second press had a file to accept.
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(od.FileName(), dir + "/sub/c.txt");

  // The first two rows fail at the folder, the other two at the file, and each has its own words.
  // One typed name is not ASCII and is converted here, while the expected words are converted when
  // compared.
  struct Case {
    std::string typed;
    const char* says;
  } cases[] = {
      {"nodir/x.txt", "路径不存在"},
      {"/no/such/folder/x.txt", "路径不存在"},
      {"missing.txt", "找不到文件"},
      {A("缺失的文件.txt"), "找不到文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearDialogLog();
    QueueDialogAnswer(TDialogAnswer().TypeText(c.typed).Press(mrOk));
    AnswerButton(IDOK);  // the explanation
    AnswerCancel();      // the dialog stays open until then
    EXPECT_FALSE(od.Execute());
    ASSERT_EQ(DialogLog().size(), 2u);
    EXPECT_NE(DialogLog()[1].Text.find(A(c.says)), std::string::npos) << DialogLog()[1].Text;
    // The explanation has to repeat the name as it was typed, so that the user sees which one was
    // refused.
    EXPECT_NE(DialogLog()[1].Text.find(c.typed), std::string::npos) << DialogLog()[1].Text;
  }
}

TEST_F(DialogsTest, OpenDialogTakesSeveralFilesWhenAllowed) {
  for (const char* f : {"a.txt", "b.txt", "c.txt"}) Touch(f);
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofAllowMultiSelect, ofFileMustExist, ofNoChangeDir});
  // With several files allowed, a second Select adds to the first.
  QueueDialogAnswer(TDialogAnswer().Select("a.txt").Select("c.txt").Press(mrOk));
  ASSERT_TRUE(od.Execute());
  ASSERT_EQ(od.Files()->Count(), 2);
  EXPECT_EQ(od.Files()->Strings(0), dir + "/a.txt");
  EXPECT_EQ(od.Files()->Strings(1), dir + "/c.txt");
  // FileName is the first of the chosen files, for callers that look at only one.
  EXPECT_EQ(od.FileName(), dir + "/a.txt");

  // Typed names are checked one by one.
  QueueDialogAnswer(TDialogAnswer().TypeText("\"b.txt\" \"zz.txt\"").Press(mrOk));
  AnswerButton(IDOK);
  AnswerCancel();
  EXPECT_FALSE(od.Execute());
  // b.txt exists and zz.txt does not. One bad name refuses the whole line, and the message names
  // the bad one.
  EXPECT_NE(DialogLog().back().Text.find("zz.txt"), std::string::npos);

  // Without the option the last selection is the only choice.
  od.SetOptions({ofFileMustExist, ofNoChangeDir});
  // The same two steps as with several files allowed, but here the second Select replaces the
  // first.
  QueueDialogAnswer(TDialogAnswer().Select("a.txt").Select("b.txt").Press(mrOk));
  ASSERT_TRUE(od.Execute());
  EXPECT_EQ(od.Files()->Count(), 1);
  EXPECT_EQ(od.FileName(), dir + "/b.txt");
}

TEST_F(DialogsTest, PictureDialogPreviewsTheSelectedPicture) {
  TBitmap bmp;
  // The height and width differ from each other and from an icon's 32, so the width of 40 read
  // later can only be this picture's.
  bmp.SetSize(40, 30);
  bmp.Canvas()->Brush()->SetColor(clTeal);
  bmp.Canvas()->FillRect(TRect{0, 0, 40, 30});
  bmp.SaveToFile(dir + "/" + A("封面.bmp"));
  Touch("broken.bmp");  // not a picture
  TOpenPictureDialog pd(nullptr);
  pd.SetInitialDir(dir);
  pd.SetOptions({ofFileMustExist, ofNoChangeDir});
  // Both start at -1, so that 0, the width of an empty preview, cannot be mistaken for a step that
  // did not run.
  int width = -1, broken = -1;
  QueueDialogAnswer(TDialogAnswer()
                        .Select("broken.bmp")
                        .Do([&](TCustomForm* f) { broken = Find<TImage>(f)->Picture()->Width(); })
                        .Select(A("封面.bmp"))
                        .Do([&](TCustomForm* f) {
                          width = Find<TImage>(f)->Picture()->Width();
                          Screenshot(f, "pv_picture_dialog.png");
                        })
                        .Press(mrOk));
  ASSERT_TRUE(pd.Execute());
  // A file that cannot be read as a picture empties the preview and raises no error; the script
  // goes on to the next file.
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(ExtractFileName(pd.FileName()), A("封面.bmp"));
}

// The basic colours' focus frame goes when another program takes the
// activation: the screen then equals a full repaint of the dialog.
TEST_F(DialogsTest, ColorDialogsFocusFrameGoesWithTheActivation) {
  TColorDialog cd(nullptr);
  // The starting values fail the checks if the script stops early: changed is no longer -1 once
  // the comparison has begun.
  int changed = -1;
  bool framed = false;
  QueueDialogAnswer(TDialogAnswer()
                        .Do([&](TCustomForm* f) {
                          auto* grid = Find<TLabel>(f, [](TLabel* l) { return l->Caption() == A("基本颜色(&B):"); })
                                           ->FocusControl();
                          // The point lies inside the grid, so the click gives it the focus and
                          // with it the frame.
                          const TPoint at = grid->ClientToScreen({13, 11});
                          hb->Click(at.x, at.y);
                          Application->ProcessMessages();
                          const TPoint o = grid->ClientToScreen({0, 0});
                          // This reads what is really on the screen, row by row from the grid's
                          // client origin, and not what the control would paint.
                          auto pixels = [&] {
                            std::vector<std::uint32_t> v;
                            for (int y = 0; y < grid->Height(); ++y)
                              for (int x = 0; x < grid->Width(); ++x) v.push_back(hb->ScreenPixel(o.x + x, o.y + y));
                            return v;
                          };
                          const std::vector<std::uint32_t> was = pixels();
                          // The activation goes to something outside the program, and the grid may
                          // repaint only what it thinks is needed.
                          hb->ActivateFromDesktop(0);
                          Application->ProcessMessages();
                          const std::vector<std::uint32_t> shown = pixels();
                          framed = shown != was;
                          // Now the form and its children are erased and painted anew at once,
                          // which gives the picture the screen should have shown already.
                          RedrawWindow(f->Handle(), nullptr, nullptr,
                                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                          Application->ProcessMessages();
                          const std::vector<std::uint32_t> fresh = pixels();
                          changed = 0;
                          // Counts the pixels in which the screen after the deactivation differs
                          // from the full repaint. One leftover dot of the frame makes it more
                          // than 0.
                          for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != fresh[i];
                        })
                        .Press(mrCancel));
  EXPECT_FALSE(cd.Execute());
  // Without this check the test would also pass if no frame had ever been drawn, since then the
  // other two pictures would be equal as well.
  EXPECT_TRUE(framed) << "the focus frame went when the activation went";
  EXPECT_EQ(changed, 0);
}

TEST_F(DialogsTest, ColorDialogFullOpenAndCustomColors) {
  TColorDialog cd(nullptr);
  cd.SetColor(clRed);
  // Box B is filled beforehand, so the colour added later has to go to A and leave B as it is.
  cd.CustomColors()->Add("ColorB=0000FF");
  int compact = 0, opened = 0;
  bool defineEnabled = true;
  QueueDialogAnswer(TDialogAnswer()
                        .Do([&](TCustomForm* f) {
                          // The width is read before and after the click. ClickButton returns with
                          // the form already widened, so no messages have to be handled in
                          // between.
                          compact = f->ClientWidth();
                          ClickButton(f, A("规定自定义颜色(&D) >>"));
                          opened = f->ClientWidth();
                          defineEnabled = Find<TButton>(f, [](TButton* b) {
                                            return b->Caption() == A("规定自定义颜色(&D) >>");
                                          })->Enabled();
                        })
                        .TypeText("$00FF00")
                        .Do([](TCustomForm* f) { ClickButton(f, A("添加到自定义颜色(&A)")); })
                        .Press(mrOk));
  ASSERT_TRUE(cd.Execute());
  EXPECT_GT(opened, compact + 150);
  EXPECT_FALSE(defineEnabled);
  EXPECT_EQ(cd.Color(), TColor(0x00FF00));
  EXPECT_EQ(cd.CustomColors()->Values("ColorA"), "00FF00");  // the first free box
  EXPECT_EQ(cd.CustomColors()->Values("ColorB"), "0000FF");  // kept
  // A box that nobody filled comes back as white: after OK the list has values for the unused
  // boxes too.
  EXPECT_EQ(cd.CustomColors()->Values("ColorP"), "FFFFFF");

  // Opened from the start, with a screenshot; Cancel keeps everything.
  cd.SetOptions({cdFullOpen});
  // The colour is added within the dialog, but Cancel drops it: ColorA keeps the value accepted in
  // the run before.
  QueueDialogAnswer(TDialogAnswer()
                        .Do([](TCustomForm* f) { Screenshot(f, "pv_color_dialog.png"); })
                        .TypeText("$808080")
                        .Do([](TCustomForm* f) { ClickButton(f, A("添加到自定义颜色(&A)")); })
                        .Press(mrCancel));
  EXPECT_FALSE(cd.Execute());
  EXPECT_EQ(cd.CustomColors()->Values("ColorA"), "00FF00");

  // Prevented: the colours cannot be defined.
  cd.SetOptions({cdPreventFullOpen});
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* f) {
    defineEnabled = Find<TButton>(f, [](TButton* b) { return b->Caption() == A("规定自定义颜色(&D) >>"); })->Enabled();
  }).Press(mrCancel));
  EXPECT_FALSE(cd.Execute());
  EXPECT_FALSE(defineEnabled);
}

TEST_F(DialogsTest, FontDialogChoosesFaceStyleSizeAndEffects) {
  TFontDialog fd(nullptr);
  fd.Font()->SetName("Arial");
  fd.Font()->SetSize(9);
  QueueDialogAnswer(TDialogAnswer()
                        .Select("Tahoma")
                        .Select(A("粗体"))
                        .TypeText("14")
                        .Do([](TCustomForm* f) {
                          // The effects are check boxes without a script step of their own, so the
                          // box is found by its caption and ticked directly.
                          Find<TCheckBox>(f, [](TCheckBox* c) { return c->Caption() == A("下划线(&U)"); })
                              ->SetChecked(true);
                          Screenshot(f, "pv_font_dialog.png");
                        })
                        .Press(mrOk));
  ASSERT_TRUE(fd.Execute());
  EXPECT_EQ(fd.Font()->Name(), "Tahoma");
  EXPECT_EQ(fd.Font()->Size(), 14);
  // The set must match exactly: bold from the style list joined with underline from the check box.
  EXPECT_EQ(fd.Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(DialogLog().back().Kind, "Font");

  // Sizes that are no number or out of the limits are explained; the dialog stays open.
  fd.SetOptions({fdEffects, fdLimitSize});
  fd.MinFontSize = 8;
  fd.MaxFontSize = 20;
  // With limits 8 and 20, "7" and "0" are too small, "30" is too large and "abc" is no number. The
  // same explanation, naming both limits, serves the four.
  for (const char* size : {"abc", "0", "30", "7"}) {
    SCOPED_TRACE(size);
    ClearDialogLog();
    QueueDialogAnswer(TDialogAnswer().TypeText(size).Press(mrOk));
    AnswerButton(IDOK);
    AnswerCancel();
    EXPECT_FALSE(fd.Execute());
    ASSERT_EQ(DialogLog().size(), 2u);
    EXPECT_NE(DialogLog()[1].Text.find("8"), std::string::npos);
    EXPECT_NE(DialogLog()[1].Text.find("20"), std::string::npos);
  }
  EXPECT_EQ(fd.Font()->Size(), 14);
  // An empty face name is refused the same way.
  QueueDialogAnswer(TDialogAnswer().Do([](TCustomForm* f) { Find<TEdit>(f)->SetText(""); }).Press(mrOk));
  // Find meets the face name's edit first in this form, so that is the one the step has emptied.
  // After the refusal the dialog needs one more answer to close.
  AnswerButton(IDOK);
  AnswerCancel();
  EXPECT_FALSE(fd.Execute());
  EXPECT_EQ(DialogLog().back().Kind, "Message");
  EXPECT_EQ(fd.Font()->Name(), "Tahoma");
}

TEST_F(DialogsTest, FileDialogOptionsShapeTheForm) {
  struct Case {
    bool save;
    TOpenOptions options;
    bool sizeable, readOnlyBox;
  } cases[] = {
      {false, {ofHideReadOnly}, false, false},
      {false, {ofEnableSizing}, true, true},
      {true, {ofEnableSizing}, true, false},  // a save dialog never offers read-only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "save " << c.save << " sizeable " << c.sizeable);
    // A save dialog is also a TOpenDialog, so one pointer serves both kinds and CreateForm builds
    // the form for the actual one.
    std::unique_ptr<TOpenDialog> d(c.save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
    d->SetInitialDir(dir);
    d->SetOptions(c.options);
    // The form is built but not run, so no answer is needed. It is freed before the dialog that
    // made it, as locals go in reverse order.
    std::unique_ptr<TForm> f(d->CreateForm());
    EXPECT_EQ(f->BorderStyle() == bsSizeable, c.sizeable);
    // The read-only box is the one check box a file dialog can have, so finding none means that it
    // is not offered.
    EXPECT_EQ(Find<TCheckBox>(f.get()) != nullptr, c.readOnlyBox);
  }

  // Sizing: the list takes the new room, the buttons keep to the corner.
  Touch("a.txt");
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofEnableSizing, ofNoChangeDir});
  QueueDialogAnswer(TDialogAnswer()
                        .Do([](TCustomForm* f) {
                          auto* list = Find<TListBox>(f);
                          auto* ok = Find<TButton>(f, [](TButton* b) { return b->Caption() == A("打开(&O)"); });
                          // The positions are taken before the change, so the checks compare
                          // differences and do not depend on the form's actual layout.
                          TRect list0 = list->BoundsRect(), ok0 = ok->BoundsRect();
                          f->SetBounds(f->Left(), f->Top(), f->Width() + 100, f->Height() + 80);
                          EXPECT_EQ(list->Width(), list0.Width() + 100);
                          EXPECT_EQ(list->Height(), list0.Height() + 80);
                          EXPECT_EQ(ok->Left(), ok0.left + 100);
                          EXPECT_EQ(ok->Top(), ok0.top + 80);
                          // 100 by 100 is smaller than the form allows. It stops at its first
                          // size, and the list must be exactly back where it began.
                          f->SetBounds(f->Left(), f->Top(), 100, 100);  // not below its first size
                          EXPECT_EQ(list->BoundsRect(), list0);
                        })
                        .Do([this](TCustomForm*) {  // Alt+R ticks the read-only box
                          hb->Key('R', HeadlessBackend::Alt);
                          Application->ProcessMessages();
                        })
                        .Select("a.txt")
                        .Press(mrOk));
  ASSERT_TRUE(od.Execute());
  // The tick made with Alt+R comes back to the caller as an option that was not set before.
  EXPECT_TRUE(od.Options().Contains(ofReadOnly));
}

namespace hook {
// The hook's answer decides: 1 means that it chose a file, 0 that the user cancelled, and -1 that
// the library should show its own dialog.
int calls = 0, answer = -1;
int Hook(TOpenDialog* D) {
  ++calls;
  if (answer == 1) {
    // With answer 1 the library's dialog does not run, so the hook has to fill in both FileName
    // and Files, as an accepted dialog would.
    D->SetFileName("/chosen/on/the/desktop.t");
    D->Files()->Clear();
    D->Files()->Add(D->FileName());
  }
  return answer;
}
}  // namespace hook

TEST_F(DialogsTest, TheFileDialogHookMayAnswerInstead) {
  hook::calls = 0;
  SetFileDialogHook(&hook::Hook);
  TSaveDialog sd(nullptr);
  sd.SetInitialDir(dir);
  sd.SetOptions({ofNoChangeDir});
  hook::answer = 1;
  ASSERT_TRUE(sd.Execute());
  EXPECT_EQ(sd.FileName(), "/chosen/on/the/desktop.t");
  hook::answer = 0;
  EXPECT_FALSE(sd.Execute());
  // Neither of the hook's own answers opened a dialog, and none was queued for them; an attempt to
  // open one would have raised.
  EXPECT_TRUE(DialogLog().empty());
  hook::answer = -1;  // the library's own dialog
  // Only the third call needs an answer, since the hook now declines. "own" stays without an
  // extension because no default one is set.
  AnswerText("own");
  ASSERT_TRUE(sd.Execute());
  EXPECT_EQ(sd.FileName(), dir + "/own");
  EXPECT_EQ(hook::calls, 3);
  EXPECT_EQ(DialogLog().size(), 1u);
}

TEST_F(DialogsTest, ColorBoxCustomEntryAsksTheColorDialog) {
  TForm form(nullptr, 0);
  auto* box = new TColorBox(&form);
  box->SetParent(&form);
  box->SetStyle(TColorBoxStyle{cbStandardColors, cbCustomColor});
  box->HandleNeeded();
  auto pickCustom = [&] {
    // Item 0 is the entry for a custom colour. Setting the index from code sends no notification,
    // so the next line sends the one that a user's choice would cause, to the box's parent.
    box->SetItemIndex(0);
    SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->Handle()));
  };
  QueueDialogAnswer(TDialogAnswer().TypeText("$123456").Press(mrOk));
  pickCustom();
  EXPECT_EQ(box->Selected(), TColor(0x123456));
  EXPECT_EQ(DialogLog().back().Kind, "Color");
  // Cancel must leave the colour chosen before, although the custom entry has been selected again.
  AnswerCancel();  // keeps the colour
  pickCustom();
  EXPECT_EQ(box->Selected(), TColor(0x123456));
}

TEST_F(DialogsTest, FileDialogIsDrivenByTheKeyboard) {
  ForceDirectories(dir + "/sub");
  Touch("sub/x.txt");
  Touch("a.txt");
  TOpenDialog od(nullptr);
  od.SetInitialDir(dir);
  od.SetOptions({ofFileMustExist, ofNoChangeDir});
  std::vector<AnsiString> folders;
  // Notes the folder the dialog shows at that moment. DialogText belongs to the scripting side of
  // the dialog, hence the cast from the form.
  auto folder = [&](TCustomForm* f) { folders.push_back(dynamic_cast<TScriptableDialog*>(f)->DialogText()); };
  QueueDialogAnswer(TDialogAnswer()
                        .Do([this](TCustomForm*) {
                          hb->Key(VK_TAB, HeadlessBackend::Shift);  // from the name box back to the list
                          hb->Key(VK_DOWN);                         // the first entry: the folder
                          hb->Key(VK_RETURN);                       // opens it
                          Application->ProcessMessages();
                        })
                        .Do(folder)
                        .Do([this](TCustomForm*) {
                          hb->Key(VK_BACK);  // up again
                          Application->ProcessMessages();
                        })
                        .Do(folder)
                        .Do([this](TCustomForm*) {
                          hb->Key(VK_DOWN);    // the folder again
                          hb->Key(VK_DOWN);    // a.txt
                          hb->Key(VK_RETURN);  // chosen
                          Application->ProcessMessages();
                        }));
  ASSERT_TRUE(od.Execute());
  // The first entry was noted after Return opened the folder, the second after Backspace went up
  // again. Folders stand before files in the list, which is why two Downs reach a.txt.
  EXPECT_EQ(folders, (std::vector<AnsiString>{dir + "/sub", dir}));
  EXPECT_EQ(od.FileName(), dir + "/a.txt");
}

}  // namespace

namespace {
// The dialogs are declared in window descriptions with their published
// settings, and only what differs from the defaults is written back.
TEST_F(DialogsTest, DialogsReadAndWriteTheirSettingsInDescriptions) {
  // The reader creates components from the class names in the text, so the classes have to be
  // registered first.
  InitClasses();
  const char* text =
      "object Host: TForm\n"
      "  object OpenDialog: TOpenDialog\n"
      "    Filter = 'All files (*.*)|*.*'\n"
      "    InitialDir = '/srv'\n"
      "    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]\n"
      "    Title = 'Open'\n"
      "  end\n"
      "  object SaveDialog1: TSaveDialog\n"
      "    DefaultExt = 'txt'\n"
      "    FilterIndex = 2\n"
      "  end\n"
      "  object ColorDialog: TColorDialog\n"
      "    Color = clRed\n"
      "    Options = [cdFullOpen]\n"
      "  end\n"
      "  object FontDialog1: TFontDialog\n"
      "    MaxFontSize = 72\n"
      "  end\n"
      "end\n";
  auto* f = new TForm(Application, 0);
  ReadComponentFromText(text, f);
  // The components read from the text belong to the form and are found by name; the cast also
  // checks that the right class was created.
  auto* od = dynamic_cast<TOpenDialog*>(f->FindComponent("OpenDialog"));
  ASSERT_NE(od, nullptr);
  EXPECT_EQ(od->Filter(), "All files (*.*)|*.*");
  EXPECT_EQ(od->InitialDir(), "/srv");
  EXPECT_TRUE(od->Options().Contains(ofFileMustExist));
  auto* sd = dynamic_cast<TSaveDialog*>(f->FindComponent("SaveDialog1"));
  ASSERT_NE(sd, nullptr);
  EXPECT_EQ(sd->DefaultExt(), "txt");
  EXPECT_EQ(sd->FilterIndex(), 2);
  auto* cd = dynamic_cast<TColorDialog*>(f->FindComponent("ColorDialog"));
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->Color(), clRed);
  EXPECT_TRUE(cd->Options().Contains(cdFullOpen));
  auto* fd = dynamic_cast<TFontDialog*>(f->FindComponent("FontDialog1"));
  ASSERT_NE(fd, nullptr);
  EXPECT_EQ(fd->MaxFontSize, 72);
  AnsiString written = WriteComponentToText(f);
  EXPECT_NE(written.find("Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]"), AnsiString::npos) << written;
  // 1 is the default and must not be written, even though the dialogs have a filter index and one
  // of them writes 2.
  EXPECT_EQ(written.find("FilterIndex = 1"), AnsiString::npos) << written;
  EXPECT_EQ(written.find("Ctl3D"), AnsiString::npos) << written;
  EXPECT_NE(written.find("Color = clRed"), AnsiString::npos) << written;
}
}  // namespace

namespace {
// Puts a panel and an edit on F, shows it, gives the keyboard to a window of
// the panel's own and closes a message box; then does the same with the
// focus on the edit.
void CheckFocusAfterAMessage(TForm* F) {
  auto* host = new TPanel(F);
  host->SetParent(F);
  host->SetBounds(10, 10, 200, 100);
  auto* other = new TEdit(F);
  other->SetParent(F);
  other->SetBounds(10, 120, 100, 21);
  // The form is shown before the raw window is made, because that window needs the panel's handle
  // as its parent.
  F->Show();
  Application->ProcessMessages();
  host->SetFocus();
  // This window has no control behind it. The keyboard can be in it while the form still counts
  // the panel as its active control, which is the situation to be tested.
  HWND inner = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 4, 4, 80, 20, host->Handle(), nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(inner);
  ::SetFocus(inner);
  ASSERT_EQ(inner, GetFocus());
  AnswerButton(mrOk);
  Application->MessageBox("wrong", "t", MB_OK);
  // Both must hold after the box closes: the keyboard is back in the inner window, and the form's
  // active control has not changed. Giving the focus to the panel itself would fail the first.
  EXPECT_EQ(inner, GetFocus());
  EXPECT_EQ(static_cast<TWinControl*>(host), F->ActiveControl());
  // Focus on the active control itself stays the ordinary case.
  other->SetFocus();
  AnswerButton(mrOk);
  Application->MessageBox("wrong", "t", MB_OK);
  EXPECT_EQ(other->Handle(), GetFocus());
  // The window was made by hand, so it is also destroyed by hand.
  DestroyWindow(inner);
}
}  // namespace

// A control that keeps the keyboard in a window of its own inside it (an
// editor placed over a cell, say) gets that window's focus back when a
// message closes: the form gives the focus back to where it was as long as
// that lies inside its active control, and to the active control otherwise.
TEST_F(DialogsTest, AClosedMessageGivesTheFocusBackInsideTheActiveControl) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(50, 50, 300, 200);
  // A fatal failure in the helper leaves only the helper, which is why this call is the last thing
  // the test does.
  CheckFocusAfterAMessage(f);
}

namespace {
// Asks a question when its handlers run, and keeps the answer (-1 for a
// question left open, which the dialog script then closes).
struct Asker {
  // -2 means that the handler never ran, which differs from -1, a question left open, and from the
  // ids of the two buttons.
  int Result = -2;
  void Ask() {
    try {
      Result = Application->MessageBox("question", "t", MB_OKCANCEL);
    } catch (const EDialogNotAnswered&) {
      // Caught here, or the error would leave the handler and be shown as yet another message.
      Result = -1;
    }
  }
  void OnExit(TObject*) { Ask(); }
  void OnMouseDown(TObject*, TMouseButton, TShiftState, int, int) { Ask(); }
  void OnMessage(MSG& Msg, bool& Handled) {
    // The number is the one the test posts. Other messages pass through untouched, among them the
    // keys meant for the box.
    if (Msg.message != WM_APP + 7) return;
    Handled = true;
    Ask();
  }
};
}  // namespace

// However a message is raised (in a press of the mouse button, while the
// focus moves from one control to another, for a posted message), the keys
// are its own as it appears: Return gives its default button, Esc cancels.
TEST_F(DialogsTest, AMessageTakesTheKeysHoweverItWasRaised) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(50, 50, 300, 200);
  auto* first = new TEdit(f);
  first->SetParent(f);
  first->SetBounds(10, 10, 100, 21);
  auto* second = new TEdit(f);
  second->SetParent(f);
  second->SetBounds(10, 40, 100, 21);
  auto* pad = new TPanel(f);
  pad->SetParent(f);
  pad->SetBounds(10, 80, 100, 40);
  f->Show();
  enum How { InAPress, InAFocusChange, ForAPostedMessage };
  // Three ways to raise the box, each with both keys. OK is the default button, so Return must
  // give IDOK and Esc IDCANCEL.
  const struct {
    const char* Name;
    How Way;
    unsigned Key;
    int Result;
  } Cases[] = {
      {"a press, Return", InAPress, VK_RETURN, IDOK},
      {"a press, Esc", InAPress, VK_ESCAPE, IDCANCEL},
      {"a focus change, Return", InAFocusChange, VK_RETURN, IDOK},
      {"a focus change, Esc", InAFocusChange, VK_ESCAPE, IDCANCEL},
      {"a posted message, Return", ForAPostedMessage, VK_RETURN, IDOK},
      {"a posted message, Esc", ForAPostedMessage, VK_ESCAPE, IDCANCEL},
  };
  int Along = 0;  // each click a little further along: two in one place would be a double click
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    Along += 12;
    // The focus has to start on the first edit, since it is leaving that edit that raises the
    // question in the focus-change rows.
    first->SetFocus();
    Asker A;
    // Only the handler for this row's way is set, so a question cannot come from one of the
    // others.
    if (K.Way == InAPress) pad->OnMouseDown = TMouseEvent(&A, &Asker::OnMouseDown);
    if (K.Way == InAFocusChange) first->OnExit = TNotifyEvent(&A, &Asker::OnExit);
    if (K.Way == ForAPostedMessage) Application->OnMessage = TMessageEvent(&A, &Asker::OnMessage);
    HWND Box = nullptr;
    // The answer has keys but no press. If they went to another window, the box would stay open,
    // find no further answer, and the result would be -1.
    QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* Form) {
      Box = Form->Handle();
      hb->Key(K.Key);
      Application->ProcessMessages();
    }));
    if (K.Way == InAPress) {
      const TPoint P = pad->ClientToScreen({Along, 5});
      hb->Click(P.x, P.y);
    } else if (K.Way == InAFocusChange) {
      const TPoint P = second->ClientToScreen({Along, 5});
      // The click moves the focus from the first edit to the second, so the question is asked in
      // the middle of that change.
      hb->Click(P.x, P.y);
    } else {
      // Posting only queues the message; it is handled, and the question asked, in ProcessMessages
      // below.
      PostMessageA(f->Handle(), WM_APP + 7, 0, 0);
    }
    Application->ProcessMessages();
    EXPECT_EQ(A.Result, K.Result);
    EXPECT_EQ(PendingDialogAnswers(), 0) << "no message came";
    // An answer left over from a failed row must not answer the next one.
    ClearDialogAnswers();
    EXPECT_NE(Box, nullptr);
    // The handlers point into A, which ends with this round, so they are taken off before the next
    // round and before the form is freed.
    first->OnExit = TNotifyEvent();
    pad->OnMouseDown = TMouseEvent();
    Application->OnMessage = TMessageEvent();
  }
  f->Free();
}

// The same inside a child window of a frame: the frame activated again when
// the message closes hands the activation to its active child, and the
// window that kept the focus inside the child's active control gets it back
// (the frame's default handling gives the focus to the active child, which
// gives it back to the window that had it when the child was left).
TEST_F(DialogsTest, AClosedMessageGivesTheFocusBackInsideTheActiveControlOfAChildWindow) {
  auto* frame = new TForm(Application, 0);
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(20, 20, 500, 400);
  // The frame is shown and made the main form before the child is created, so that the child has a
  // frame to go into.
  frame->Show();
  Application->SetMainForm(frame);
  auto* child = new TForm(Application, 0);
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(0, 0, 300, 200);
  // The child is not shown here; the helper does that after adding its controls, just as for the
  // ordinary form.
  CheckFocusAfterAMessage(child);
}
