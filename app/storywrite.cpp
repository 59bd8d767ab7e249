#include "app/storywrite.h"

#include "app/authorswords.h"
#include "app/libwindow.h"
#include "app/mainform.h"
#include "editor/txtcompletion.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/system.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>

#include <exception>
#include <functional>

#include "platform/db/dbconsts.h"

// 错误的文件格式, with three blanks before it and twelve after.
const char* const kBadStoryFormat = "   \xB4\xED\xCE\xF3\xB5\xC4\xCE\xC4\xBC\xFE\xB8\xF1\xCA\xBD.            ";
// Penvarro写作 图形设计器
const char* const kChartDesignerCaption = "Penvarro\xD0\xB4\xD7\xF7 \xCD\xBC\xD0\xCE\xC9\xE8\xBC\xC6\xC6\xF7";

TStoryWrite::TStoryWrite(TComponent* AOwner) : TForm(AOwner) {
  FSearchTimer = new TTimer(this);
  FSearchTimer->SetEnabled(false);
  FSearchTimer->SetInterval(500);
  FSearchTimer->OnTimer = TNotifyEvent(this, &TStoryWrite::SearchTimerTimer);
}

void TStoryWrite::Loaded() {
  TForm::Loaded();
  if (Text1TxtEdit) {
    FBodyWndProc = Text1TxtEdit->WindowProc;
    Text1TxtEdit->WindowProc = TWndMethod(this, &TStoryWrite::BodyWndProc);
  }
  if (FolderTree) FolderTree->OnChange = TTVChangedEvent(this, &TStoryWrite::FolderTreeChange);
  if (MduleOrgChart) MduleOrgChart->OnChange = TkxOcEvent(this, &TStoryWrite::MduleOrgChartChange);
  // a node moved in the novel tree takes the next free order label of the
  // view on show among its new siblings
  (new TNewPlaceOrder(this, [this](TkxDBTreeView*) { return CurrentView; }))->Watch(FolderTree);
}

TStoryWrite::~TStoryWrite() {
  if (Text1TxtEdit && FBodyWndProc) Text1TxtEdit->WindowProc = FBodyWndProc;
  // The link goes before the chart and the data source it joins.
  FChartLink.reset();
}

std::vector<TDBTxtEdit*> TStoryWrite::Editors() const {
  return {Text1TxtEdit, Text4TxtEdit, DBTxtEdit12, Text6TxtEdit, DBTxtEdit4, DBTxtEdit17,
          DBTxtEdit1,   DBTxtEdit5,   DBTxtEdit2,  DBTxtEdit16, DBTxtEdit15};
}

void TStoryWrite::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCurrentEditor) FCurrentEditor = nullptr;
}

// ---------------------------------------------------------------------------
// opening

void TStoryWrite::OpenStory() {
  if (!FChartLink) {
    FChartLink = std::make_unique<TRecordChartLink>(kxFlowChart1);
    FChartLink->SetDataSource(ClientUserTableDS);
  }
  // The trees stand on panels that may be slid in; their nodes need windows.
  for (TkxDBTreeView* t : {FolderTree, kxDBTreeView1, memDesignTree, LibraryTree, MemModuleTree, StoryMemTree, memTreeView})
    t->HandleNeeded();
  LibraryTree->SetDisplayField("tsortid;tname");
  LibraryTree->Repaint();
  // A file that does not connect has no alias row to read: the window stays
  // empty after the message.
  // The tree is rebuilt several times below: it redraws once, at the end.
  FolderTree->Items()->BeginUpdate();
  struct EndTreeUpdate {
    TkxDBTreeView* Tree;
    ~EndTreeUpdate() { Tree->Items()->EndUpdate(); }
  } endUpdate{FolderTree};
  // The tree's fields, view and root are all set before the node table's
  // controls see it, so the tree and the chart each load the table once
  // instead of once per setting.
  ClientUserTableDS->SetEnabled(false);
  TDataSource* chartSource = MduleOrgChart->DataSource();
  MduleOrgChart->SetDataSource(nullptr);
  struct ReattachControls {
    TStoryWrite* W;
    TDataSource* ChartSource;
    ~ReattachControls() {
      try {
        W->ReadLoadedColumns();
      } catch (const Exception&) {
        // the tree's own reads meet and report what failed here
      }
      W->ClientUserTableDS->SetEnabled(true);
      W->FolderTree->FullCollapse();
      W->MduleOrgChart->SetDataSource(ChartSource);
    }
  } reattach{this, chartSource};
  if (!PerformFileOpen()) return;
  FFileStamp = StoryConnection->ChangeStamp();
  // Said once, here: the datasets on the file take no edits from now on.
  if (StoryConnection->HeldElsewhere()) {
    // Two programs writing one story would overwrite each other's work:
    // the one that came second reads it only, and says so in its title.
    SetCaption(Caption() + A("（只读）"));
    ShowMessage(A("故事文件“") + FileName +
                A("”已经在另一个 Penvarro 里打开了：这里只能阅读，不能修改，免得两边写的内容互相覆盖。\n\n"
                  "要接着写，请回到已经打开它的那个 Penvarro；或者先在那边关掉这个故事，再在这里重新打开。"));
  } else if (StoryConnection->ReadOnly()) {
    SetCaption(Caption() + A("（只读）"));
    ShowMessage(A("文件“") + FileName + A("”是只读的：故事可以阅读，但不能修改。"));
  }
  FolderTree->SetDisplayField("tsortid;tname");
  CurrentView = FieldAsInt(ClientUserAliseTable->FieldByName("tcurrentView"), 0);
  if (CurrentView < 0 || CurrentView >= kNodeViewCount) CurrentView = 0;
  RootValue = FieldAsInt(ClientUserAliseTable->FieldByName("trootvalue"), -1);
  SetCurrentView(CurrentView);
}

// The tree and the chart each read some columns of every record as they
// load: all of them are read here in one pass over the file, not one pass for
// each control.
void TStoryWrite::ReadLoadedColumns() {
  if (!ClientUserTable->Active()) return;
  AnsiString names = FolderTree->KeyField() + ";" + FolderTree->ParentField() + ";" + FolderTree->ListField() + ";" +
                     FolderTree->DisplayField() + ";" + FolderTree->ImageIndexField() + ";" +
                     FolderTree->StateIndexField();
  for (int r = 0; r < TkxDbOrgChart::frCount; ++r)
    names += ";" + MduleOrgChart->FieldName(TkxDbOrgChart::TFieldRole(r));
  std::vector<TField*> fields;
  for (int pos = 1; pos <= Length(names);) {
    const AnsiString name = ExtractFieldName(names, pos);
    if (!name.empty())
      if (TField* f = ClientUserTable->FindField(name)) fields.push_back(f);
  }
  ClientUserTable->PrefetchFields(fields);
}

bool TStoryWrite::PerformFileOpen() {
  StoryConnection->Close();
  StoryConnection->SetConnectionString(LibConnectionString(FileName));
  StoryConnection->SetMarksItsFile(true);
  // one program at a time writes a story
  StoryConnection->SetClaimsItsFile(true);
  try {
    StoryConnection->Open();
    ClientUserAliseTable->SetActive(true);
  } catch (const Exception&) {
    StoryConnection->Close();
    // a file that is not there is no file of a wrong format
    ShowMessage(FileExists(FileName) ? AnsiString(kBadStoryFormat) : A("文件“") + FileName + A("”不存在。"));
    return false;
  }
  LibDataModule->GuardDisplayNames(ClientUserAliseTable);
  ClientUserTable->SetActive(false);
  const AnsiString name = ClientUserAliseTable->FieldByName("tname")->AsString();
  if (name.empty()) return true;  // no novel table listed yet
  ClientUserTable->SetTableName(name);
  ClientUserTable->SetActive(true);
  return true;
}

// ---------------------------------------------------------------------------
// views

void TStoryWrite::SetCurrentView(int View) {
  const TNodeView& view = NodeView(View);
  CurrentView = View;
  // a read-only file keeps the view it had
  if (ClientUserAliseTable->Active() && !ClientUserAliseTable->IsEmpty() && ClientUserAliseTable->CanModify()) {
    ClientUserAliseTable->Edit();
    ClientUserAliseTable->FieldByName("tcurrentView")->SetAsInteger(View);
    ClientUserAliseTable->Post();
  }
  FolderTree->SetParentField(view.ParentField);
  MduleOrgChart->SetParentFieldName(view.ParentField);
  DBEdit1->SetDataField(view.OrderField);
  if (View == 0)
    FolderTree->SetDisplayField("tsortid;tname");
  else
    FolderTree->SetDisplayField(CheckBox1->Checked() ? AnsiString(view.OrderField) + ";tname"
                                                      : AnsiString(view.OrderField));
  ViewLabel->SetCaption(view.Name);
  if (ClientUserAliseTable->Active() && !ClientUserAliseTable->IsEmpty())
    RootValue = FieldAsInt(ClientUserAliseTable->FieldByName("trootvalue"), -1);
  ApplyRoot();
  FolderTree->Repaint();
}

void TStoryWrite::ApplyRoot() {
  if (RootValue == -1 || RootValue == 0)
    ShowWholeTree(FolderTree);
  else
    ShowFocusedTree(FolderTree, Variant(RootValue));
}

// ---------------------------------------------------------------------------
// what a click shows

void TStoryWrite::showDesignGrapgh() {
  if (!ClientUserTable->Active() || ClientUserTable->IsEmpty()) return;
  // The chart pane follows the current node by itself, ticked or not, so
  // that what it shows is what "设计" and "保存" work on; ticked, a click
  // also reads the node's chart again.
  if (showGrapgh->Checked() && FChartLink) FChartLink->Reload();
  ShowLinkedSubtree(ClientUserTable, LibDataModule->MemTable, StoryMemTree, false, true);
}

void TStoryWrite::FolderTreeClick(TObject*) {
  if (ClientUserTable->Active()) showDesignGrapgh();
}

void TStoryWrite::MduleOrgChartClick(TObject*) { showDesignGrapgh(); }

void TStoryWrite::kxDBTreeView1Click(TObject*) {
  TADOTable* t = LibDataModule->StoryTable;
  if (t->Active() && !t->IsEmpty()) ShowLinkedSubtree(t, LibDataModule->MemTable2, memDesignTree, true, false);
}

void TStoryWrite::LibraryTreeClick(TObject*) {
  TADOTable* t = LibDataModule->libTable;
  if (t->Active() && !t->IsEmpty()) ShowLinkedSubtree(t, LibDataModule->MemTable3, MemModuleTree, true, false);
}

void TStoryWrite::MoveNotCopy(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = false; }
void TStoryWrite::CopyNotMove(TTreeNode*, TTreeNode*, bool& IsCopy) { IsCopy = true; }

// ---------------------------------------------------------------------------
// table pickers

void TStoryWrite::kxLookupTreeView4CloseUp(TObject* Sender, bool) {
  if (PickedAliasRow(Sender, ClientUserAliseTable)) OpenNovelOfAliasRow();
}

void TStoryWrite::OpenNovelOfAliasRow() {
  const Variant picked = ClientUserAliseTable->FieldByName("tid")->Value();
  const AnsiString name = ClientUserAliseTable->FieldByName("tname")->AsString();
  ClientUserTable->SetActive(false);
  ClientUserTable->Close();
  ClientUserTable->SetTableName(name);
  try {
    ClientUserTable->Open();
  } catch (const Exception&) {
    // Once more on a fresh connection.
    StoryConnection->Close();
    StoryConnection->Open();
    ClientUserAliseTable->SetActive(true);
    LibDataModule->GuardDisplayNames(ClientUserAliseTable);
    ClientUserAliseTable->Locate("tid", picked, {});
    ClientUserTable->Open();
  }
  CurrentView = FieldAsInt(ClientUserAliseTable->FieldByName("tcurrentView"), 0);
  if (CurrentView < 0 || CurrentView >= kNodeViewCount) CurrentView = 0;
  RootValue = FieldAsInt(ClientUserAliseTable->FieldByName("trootvalue"), -1);
  SetCurrentView(CurrentView);
}

void TStoryWrite::ShowNovelNameInPicker() {
  if (!ClientUserAliseTable->Active() || ClientUserTable->TableName().empty()) return;
  const Variant name = ClientUserAliseTable->Lookup("tname", Variant(ClientUserTable->TableName()), "tsortid");
  if (!name.IsNull()) kxLookupTreeView4->SetText(name.AsString());
}

void TStoryWrite::ShowWhatTheFileHolds() {
  if (!StoryConnection->Connected()) return;
  // Another file in the story file's place is not read into the window: it
  // would take the place of what the author wrote (see save).
  if (FOffering || StoryConnection->FileReplaced()) return;
  // A node being written is written first, by a save, which deals with a
  // file that refuses it; read again here, its post would be refused
  // without a word of the typing.
  const TDataSetState state = ClientUserTable->State();
  if (state == dsEdit || state == dsInsert) return;
  const Int64 stamp = StoryConnection->ChangeStamp();
  if (stamp == FFileStamp) return;
  FFileStamp = stamp;
  KeepingCaret(this, FCurrentEditor, [this] {
    if (ClientUserAliseTable->Active()) ClientUserAliseTable->Refresh();
    if (ClientUserTable->Active()) ClientUserTable->Refresh();
  });
  ShowNovelNameInPicker();
  FolderTree->Repaint();
}

void TStoryWrite::Activate() {
  TForm::Activate();
  ShowWhatTheFileHolds();
}

void TStoryWrite::kxLookupTreeView2CloseUp(TObject* Sender, bool) {
  if (PickedAliasRow(Sender, LibDataModule->storyAliasTable))
    SwitchTableTo(LibDataModule->StoryTable, LibDataModule->storyAliasTable);
}

void TStoryWrite::kxLookupTreeView5CloseUp(TObject* Sender, bool) {
  if (PickedAliasRow(Sender, LibDataModule->libAliasTable)) SwitchTableTo(LibDataModule->libTable, LibDataModule->libAliasTable);
}

void TStoryWrite::memTreeCloseUp(TObject* Sender, bool) {
  if (PickedAliasRow(Sender, LibDataModule->memAliasTable)) SwitchTableTo(LibDataModule->MemTable, LibDataModule->memAliasTable);
}

void TStoryWrite::linkpathMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  OpenLinkedTable(ClientUserTable, LibDataModule->MemTable);
}

// ---------------------------------------------------------------------------
// editors

void TStoryWrite::EditorEnter(TObject* Sender) {
  auto* editor = dynamic_cast<TDBTxtEdit*>(Sender);
  if (!editor) return;
  LibDataModule->setDefaultEditor(editor);
  if (FCurrentEditor != editor) {
    if (FCurrentEditor) FCurrentEditor->RemoveFreeNotification(this);
    FCurrentEditor = editor;
    FCurrentEditor->FreeNotification(this);
  }
  save();
}

void TStoryWrite::Text1TxtEditExit(TObject*) { save(); }

void TStoryWrite::NovelEditorNoRecord(TObject* Sender, AnsiString& Reason) {
  auto* editor = dynamic_cast<TDBTxtEdit*>(Sender);
  if (!editor || editor->DataSource() != ClientUserTableDS) return;
  // a file that did not open holds no novel table to make: nothing goes there
  if (!StoryConnection->Connected())
    Reason = FileExists(FileName)
                 ? A("故事文件“") + FileName +
                       A("”读不出来：它已经损坏，或者不是 Penvarro 的故事文件。这个窗口里输入的文字不会写进任何文件。")
                 : A("故事文件“") + FileName + A("”不存在，这个窗口里输入的文字不会写进任何文件。");
  else
    Reason = ClientUserTable->Active()
                 ? A("这个小说表还没有节点：请先在“小说”面板的树上点右键，选“添加”加一个节点，再输入文字。")
                 : A("这个故事还没有小说表：请先在“小说”面板点“新建”建一个小说表，再加节点、输入文字。");
}
void TStoryWrite::NovelEditorReadOnly(TObject* Sender, AnsiString& Reason) {
  auto* editor = dynamic_cast<TDBTxtEdit*>(Sender);
  if (!editor || editor->DataSource() != ClientUserTableDS) return;
  Reason = StoryConnection->HeldElsewhere()
               ? A("故事文件“") + FileName +
                     A("”已经在另一个 Penvarro 里打开了：这里只能阅读，不能修改，输入的文字不会写进文件。\n\n"
                       "要接着写，请回到已经打开它的那个 Penvarro。")
               : A("故事文件“") + FileName + A("”是只读的：这里只能阅读，不能修改，输入的文字不会写进文件。");
}

void TStoryWrite::DBEdit1Exit(TObject*) { save(); }

// The body text's menu opens once the editor has handled the press: a right
// press moves the caret and collapses the selection, which would otherwise
// undo what a command of the menu (a find) has just selected.
static const UINT kPopupEditMenu = WM_APP + 0x2E1;
// The focus left the body text for another window of this one.
static const UINT kBodyLeft = WM_APP + 0x2E2;
// The novel tree's or chart's selection went where the novel's cursor could
// not follow (WParam 1: the chart's).
static const UINT kPickedAhead = WM_APP + 0x2E3;

void TStoryWrite::BodyWndProc(TMessage& Message) {
  FBodyWndProc(Message);
  // The focus leaving the body text for a window that makes no exit of it
  // (a box of its toolbar or of the toolbar's overflow pop-up, which stand
  // on forms of their own; a floating panel; another window of the program;
  // another program) writes the text once the move is over, as an exit does.
  if (Message.Msg == WM_KILLFOCUS && HandleAllocated()) PostMessageA(Handle(), kBodyLeft, 0, 0);
}

void TStoryWrite::Text1TxtEditMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbRight) return;
  POINT p;
  GetCursorPos(&p);
  FEditMenuPoint = TPoint(p.x, p.y);
  PostMessageA(Handle(), kPopupEditMenu, 0, 0);
}

// Whether the focus is in the completion list of Editor, which gives it back
// to the editor with the word chosen: the typing goes on there.
static bool CompletingIn(TCustomTxtEdit* Editor) {
  TWinControl* focus = FindControl(GetFocus());
  auto* list = dynamic_cast<TTxtBaseCompletionProposalForm*>(focus ? GetParentForm(focus, false) : nullptr);
  return list && list->CurrentEditor() == Editor;
}

void TStoryWrite::WndProc(TMessage& Message) {
  if (Message.Msg == kPopupEditMenu) {
    editBarPopupMenu->Popup(FEditMenuPoint.x, FEditMenuPoint.y);
    return;
  }
  if (Message.Msg == kPickedAhead) {
    try {
      FollowThePick(Message.WParam == 1);
    } catch (const Exception&) {
      Application->HandleException(this);
    }
    return;
  }
  if (Message.Msg == kBodyLeft) {
    // An exit of the body text has saved already, leaving nothing in edit;
    // a dialog of the program's own (the question Esc asks) writes nothing:
    // its answer decides what becomes of the typing.
    if (WritingANode() && GetFocus() != Text1TxtEdit->Handle() && Application->ModalLevel() == 0 &&
        !CompletingIn(Text1TxtEdit))
      save();
    return;
  }
  TForm::WndProc(Message);
}

bool TStoryWrite::IsCurrentKey(const Variant& Key) const {
  TField* key = ClientUserTable->Active() ? ClientUserTable->FindField("tid") : nullptr;
  return !key || Key.IsNull() || Key == key->Value();
}

// The key of the node the tree or the chart highlights; Null for none.
static Variant PickedKey(TkxDBTreeView* Tree, TkxDbOrgChart* Chart, bool FromChart) {
  if (FromChart) {
    auto* n = dynamic_cast<TkxDbOcNode*>(Chart->Selected());
    return n ? n->RecordKey : Variant::Null();
  }
  auto* n = dynamic_cast<TkxDBTreeNode*>(Tree->Selected());
  return n ? n->RecordKey() : Variant::Null();
}

bool TStoryWrite::WritingANode() const {
  const TDataSetState state = ClientUserTable->State();
  return ClientUserTable->Active() && (state == dsEdit || state == dsInsert);
}

void TStoryWrite::FolderTreeChange(TObject*, TTreeNode*) {
  // A node picked while the novel's cursor stays on the node being written:
  // that node could not be written, so the tree could not move the cursor.
  // Settled once the tree's change is over.
  if (!FolderTree->SyncLock() && WritingANode() && !IsCurrentKey(PickedKey(FolderTree, MduleOrgChart, false)) &&
      HandleAllocated())
    PostMessageA(Handle(), kPickedAhead, 0, 0);
}

void TStoryWrite::MduleOrgChartChange(TObject*, TkxOcNode*) {
  if (WritingANode() && !IsCurrentKey(PickedKey(FolderTree, MduleOrgChart, true)) && HandleAllocated())
    PostMessageA(Handle(), kPickedAhead, 1, 0);
}

void TStoryWrite::FollowThePick(bool FromChart) {
  TADOTable* t = ClientUserTable;
  const Variant key = PickedKey(FolderTree, MduleOrgChart, FromChart);
  if (IsCurrentKey(key) || !WritingANode()) return;
  TStringList lines;
  UnwrittenTexts(lines);
  // the texts not offered yet are offered now (a save made without the
  // focus leaving the text: the previous and next node commands)
  if (lines.Text() != FOfferedTexts) {
    save();
    lines.Clear();
    UnwrittenTexts(lines);
  }
  if (WritingANode()) {
    if (lines.Count() > 0 && lines.Text() != FKeptTexts) {
      // kept nowhere, they would be lost with the move: the pick goes back
      const Variant written = t->FieldByName("tid")->Value();
      if (FromChart)
        MduleOrgChart->SetSelected(MduleOrgChart->FindNode(written));
      else if (TTreeNode* n = FolderTree->FindNodeByKey(written))
        n->SetSelected(true);
      ShowMessage(A("这个节点刚写的文字没能写进故事文件，也还没有另存到别的文件里：换到别的节点，这些文字就会丢失，"
                    "所以现在还停在这个节点上。\n\n请按“保存”，在问到时把正在写的文字另存为一个文本文件，然后再换节点。"));
      return;
    }
    // the text file holds them: the window lets them go and follows the pick
    t->Cancel();
  }
  t->Locate("tid", key, {});
  if (FromChart && !IsCurrentKey(PickedKey(FolderTree, MduleOrgChart, false)))
    if (TTreeNode* n = FolderTree->FindNodeByKey(key)) n->SetSelected(true);
  showDesignGrapgh();
}

void TStoryWrite::TreeBottomPanelMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbRight) treeBarPopupMenu->PopupAtCursor();
}

void TStoryWrite::BackColorBoxCloseUp(TObject*) { Text1TxtEdit->SetColor(BackColorBox->Selected()); }
void TStoryWrite::FontColorBoxCloseUp(TObject*) { Text1TxtEdit->Font()->SetColor(FontColorBox->Selected()); }

void TStoryWrite::ColorBox1CloseUp(TObject*) { SetChartColor(ClientUserTable, ColorBox1); }

void TStoryWrite::kxDBInspectorEdited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
  RefreshWhenOpen(ClientUserTable);
}

// ---------------------------------------------------------------------------
// saving and the window's life

void TStoryWrite::save() {
  // the offer's own dialogs move the focus: that saves nothing
  if (FOffering) return;
  // The story file is saved on its own, so that a failure is known to be the
  // story file's; the library's tables are saved all the same.
  std::exception_ptr storyFailed;
  AnsiString why;
  KeepingCaret(this, FCurrentEditor, [&] {
    try {
      // kept apart as the session ends, the texts are not waited for again
      if (!FRescued) BatchSave(ClientUserTable);
    } catch (const EDatabaseError& e) {
      if (!StoryConnection->Connected()) throw;
      if (PvSessionEnding()) {
        WhyTheStoryWasNotWritten(e);  // whether the story is gone from the file
        RescueUnwrittenTexts();
      } else {
        storyFailed = std::current_exception();
        why = WhyTheStoryWasNotWritten(e);
      }
    }
    BatchSave(LibDataModule->libAliasTable);
    BatchSave(LibDataModule->libTable);
  });
  if (storyFailed) {
    if (why.empty() && !StoryConnection->FileReplaced()) std::rethrow_exception(storyFailed);
    // closing, the offer was made already: it is not made again; texts
    // kept in a text file already and not typed into since are not offered
    // a second time (that would write them into yet another file)
    if (FClosing && FOffered) return;
    if (!FKeptTexts.empty()) {
      TStringList lines;
      UnwrittenTexts(lines);
      if (lines.Text() == FKeptTexts) return;
    }
    OfferToSaveElsewhere(true, why);
    return;
  }
  FolderTree->Repaint();
}

AnsiString TStoryWrite::WhyTheStoryWasNotWritten(const EDatabaseError& E) {
  FStoryGone = false;
  // the story's place holds another file: said with the offer
  if (StoryConnection->FileReplaced()) return AnsiString();
  const AnsiString file = A("故事文件“") + FileName + A("”");
  if (!StoryConnection->FileWritable())
    return file + A("在打开以后被设成了只读（没有了写入的权限），不能再写入。");
  FStoryGone = true;
  struct stat sb{};
  if (::stat(AnsiToUtf8(FileName).c_str(), &sb) == 0 && sb.st_size == 0)
    return file + A("被别的程序清空了（现在是 0 字节），故事已经不在里面。");
  const AnsiString table = ClientUserTable->TableName();
  bool tableThere = true;
  try {
    tableThere = table.empty() || StoryConnection->Database().TableExists(AnsiToUtf8(table));
  } catch (const Exception&) {
    tableThere = false;
  }
  if (!tableThere) return file + A("里已经没有这个小说表了：文件在打开以后被别的程序改动、清空或替换了。");
  FStoryGone = false;
  if (E.Message.find(SRowChanged) != AnsiString::npos)
    return file + A("在打开以后被别的程序改动了（例如用备份覆盖了它），这个节点在文件里已经不是这里读出的样子。");
  // the file's own trouble (a full disk, a file that cannot be written)
  // names the file; other errors are the message loop's to show
  if (E.Message.find(FileName) != AnsiString::npos) return file + A("写不进去：") + E.Message;
  return AnsiString();
}

// Whether the disk of File has no room left for Size bytes more.
static bool DiskFull(const AnsiString& File, size_t Size) {
  struct statvfs fs{};
  if (::statvfs(AnsiToUtf8(ExtractFilePath(File)).c_str(), &fs) != 0) return false;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < Size + fs.f_frsize;
}

void TStoryWrite::OfferToSaveElsewhere(bool Pending, const AnsiString& Why) {
  FOffering = FOffered = true;
  {
    TStringList lines;
    UnwrittenTexts(lines);
    FOfferedTexts = lines.Text();
  }
  FKeepFailed = false;
  struct Done {
    bool& Offering;
    ~Done() { Offering = false; }
  } done{FOffering};
  // Copied over, the file holds the other story now and what was saved here
  // is gone: only the texts being written are left. Moved away or renamed
  // over, the story as opened is still read here, and is saved whole. A file
  // that could not take the save for another reason (emptied, a backup put
  // over it, a full disk) keeps the texts being written apart as well.
  const bool overwritten = !Why.empty() || StoryConnection->FileOverwritten();
  AnsiString text = !Why.empty() ? Why + A("刚写的内容没有写进去，文件没有被改动。")
                                 : A("故事文件“") + FileName +
                                       A("”已经不是打开时的那个文件：它被另一个程序替换、移走或删除了。") +
                                       (Pending ? A("刚写的内容没有写进去，") : AnsiString()) +
                                       A("现在那个位置上的文件没有被改动。");
  if (overwritten && !Pending) {
    ShowMessage(text + A("此前保存到这个故事里的内容已不在那个文件里。"));
    return;
  }
  text += overwritten ? (FStoryGone ? A("\n\n这个窗口里的故事现在只在这里了。要把正在写的文字连同整个故事另存为一个文本文件吗？")
                                    : A("\n\n要把正在写的文字另存为一个文本文件吗？"))
                      : A("\n\n要把这个故事连同刚写的内容另存为一个新文件吗？");
  if (MessageDlg(text, mtWarning, {mbYes, mbNo}) != mrYes) return;
  AnsiString name, file;
  for (;;) {
    if (!InputQuery(A("另存为"), A("文件名"), name)) return;
    name = Trim(name);
    // no name given: as a cancel, nothing is kept yet and the texts stay in
    // the window (a nameless ".t" or ".txt" would be a hidden file)
    if (name.empty()) return;
    AnsiString why;
    // a text file may go to another place, named in full (the story's own
    // disk may be full)
    const bool elsewhere = overwritten && !name.empty() && name[0] == '/';
    if (elsewhere) {
      file = name;
      if (!SameText(ExtractFileExt(file), ".txt")) file += ".txt";
      if (!DirectoryExists(ExtractFilePath(file))) {
        ShowMessage(A("文件夹“") + ExtractFilePath(file) + A("”不存在，请换一个地方。"));
        continue;
      }
    } else if (!ValidStoryName(name, why)) {
      ShowMessage(why);
      continue;
    } else {
      file = ExtractFilePath(FileName) + name + (overwritten ? ".txt" : ".t");
    }
    if (!FileExists(file)) break;
    ShowMessage(A("文件“") + file + A("”已经存在，请换一个名字。"));
  }
  if (overwritten) {
    TStringList lines;
    UnwrittenTexts(lines);
    const AnsiString typed = lines.Text();
    if (FStoryGone) StoryHeld(lines);
    errno = 0;
    try {
      lines.SaveToFile(file);
    } catch (const Exception&) {
      // a full disk takes no text file either: no part of one is left, the
      // author hears why and the texts stay in the window, offered again
      // with the next save and when the window closes
      const bool full = errno == ENOSPC || errno == EDQUOT || DiskFull(file, lines.Text().size());
      DeleteFile(file);
      FKeepFailed = true;
      ShowMessage(A("正在写的文字没能存入“") + file + A("”：") +
                  (full ? A("磁盘已满，") : A("这个文件写不进去（也许没有写入的权限），")) +
                  A("没有留下这个文件。文字还在窗口里，没有丢失。\n\n请再保存一次，在问文件名时换一个地方："
                    "输入另一个磁盘上的完整路径（以 / 开头），或者先腾出磁盘空间。"));
      return;
    }
    FKeptTexts = typed;
    ShowMessage(A("正在写的文字已存入“") + file + A("”。"));
    return;
  }
  StoryConnection->SaveCopyAs(file);
  FileName = file;
  SetCaption(name);
  FFileStamp = StoryConnection->ChangeStamp();
  BatchSaveKeepingCaret(this, FCurrentEditor, {ClientUserTable, LibDataModule->libAliasTable, LibDataModule->libTable});
  FolderTree->Repaint();
  ShowMessage(A("故事已另存为“") + file + A("”，以后的修改都写进这个文件。"));
}

void TStoryWrite::RescueUnwrittenTexts() {
  FRescued = true;
  TStringList lines;
  UnwrittenTexts(lines);
  // nothing typed is lost; nor are texts kept in a text file at 保存 and not
  // typed into since, which are not written a second time
  if (lines.Count() == 0 || lines.Text() == FKeptTexts) return;
  // an emptied story is only in this window: it goes with the typing
  if (FStoryGone) StoryHeld(lines);
  if (LibDataModule->KeepRescuedTexts(FileName, lines.Text()).empty()) {
    // no file took them: the error output (a session's log) is the last place
    std::fputs(AnsiToUtf8(lines.Text()).c_str(), stderr);
    std::fflush(stderr);
  }
}

// What the author calls a text of a node: the pane or box that shows it.
static AnsiString TextCaption(TField* F) {
  const AnsiString name = LowerCase(F->FieldName());
  static const struct {
    const char* Field;
    const char* Caption;  // UTF-8
  } kCaptions[] = {{"ttext2", "文本"}, {"ttext1", "设计"}, {"ttext6", "资料"}, {"tname", "名称"},
                   {"tsortid", "顺序"}, {"tlinktable", "库存"}, {"tlinkpath", "路径"}};
  for (const auto& c : kCaptions)
    if (name == c.Field) return A(c.Caption);
  // the order label of a view: the view's name and 顺序
  for (int v = 1; v < kNodeViewCount; ++v)
    if (name == NodeView(v).OrderField) return AnsiString(NodeView(v).Name) + A("顺序");
  return F->DisplayName();
}

// A node as the tree shows it ("01.第一章") and its texts (those Keep takes),
// each named as the window names it, as a text file holds them.
static void NodeTexts(TDataSet* T, const TkxDBTreeView* Tree, TStringList& Lines,
                      const std::function<bool(TField*, const AnsiString&)>& Keep) {
  AnsiString shown;
  for (int pos = 1; pos <= Length(Tree->DisplayField());) {
    const AnsiString name = ExtractFieldName(Tree->DisplayField(), pos);
    if (TField* f = name.empty() ? nullptr : T->FindField(name))
      shown += (shown.empty() ? AnsiString() : Tree->SeparatedSt()) + f->AsString();
  }
  Lines.Add(A("节点：") + shown);
  for (int i = 0; i < T->FieldCount(); ++i) {
    TField* f = T->Fields()->Fields(i);
    const TFieldType type = f->DataType();
    if (type != ftString && type != ftWideString && type != ftMemo && type != ftFmtMemo) continue;
    const AnsiString now = f->AsString();
    if (!Keep(f, now)) continue;
    Lines.Add(A("【") + TextCaption(f) + A("】"));
    Lines.Add(now);
    Lines.Add("");
  }
}

void TStoryWrite::UnwrittenTexts(TStringList& lines) {
  TADOTable* t = ClientUserTable;
  if (t->Active() && (t->State() == dsEdit || t->State() == dsInsert)) {
    NodeTexts(t, FolderTree, lines, [t](TField* f, const AnsiString& now) {
      const pvdb::Cell* old = t->PeekOldCell(f);
      return !(t->State() == dsEdit ? (old && old->kind == pvdb::Cell::Text && old->s == now) || (!old && now.empty())
                                    : now.empty());
    });
  }
}

void TStoryWrite::StoryHeld(TStringList& Lines) {
  TADOTable* t = ClientUserTable;
  if (!t->Active()) return;
  Lines.Add(A("======== 这个窗口里的整个故事 ========"));
  Lines.Add("");
  t->ForEachRecordHeld([&] {
    try {
      // the fields the node's line shows are not told again
      const AnsiString shown = ";" + LowerCase(FolderTree->DisplayField()) + ";";
      NodeTexts(t, FolderTree, Lines, [&shown](TField* f, const AnsiString& now) {
        return !now.empty() && shown.find(";" + LowerCase(f->FieldName()) + ";") == AnsiString::npos;
      });
    } catch (const Exception&) {
      // a text never read from the file is not in the window either
    }
    Lines.Add("");
  });
}

void TStoryWrite::libsave() { BatchSave(LibDataModule->libTable); }

void TStoryWrite::Timer1Timer(TObject*) { save(); }

void TStoryWrite::FormShow(TObject*) {
  for (TDBTxtEdit* e : Editors()) {
    LibDataModule->initDBTxtEdit(e);
    e->OnNoRecord = TNoRecordEvent(this, &TStoryWrite::NovelEditorNoRecord);
    e->OnReadOnly = TNoRecordEvent(this, &TStoryWrite::NovelEditorReadOnly);
  }
  // The three writing editors leave copy, cut and paste to Ctrl+C, X and V.
  for (TDBTxtEdit* e : {Text1TxtEdit, Text4TxtEdit, Text6TxtEdit}) {
    DropClipboardKeys(e);
    // the library module asks about each match of a replace
    e->OnReplaceText = TReplaceTextEvent(LibDataModule, &TLibDataModule::TxtEditReplaceText);
  }
  LibDataModule->setFieldforOrgChart(MduleOrgChart);
}

void TStoryWrite::FormCloseQuery(TObject*, bool& CanClose) {
  try {
    FOffered = false;
    FClosing = true;
    FKeepFailed = false;
    save();
    // The texts could be kept nowhere: the window stays with them.
    if (FKeepFailed) {
      CanClose = false;
      return;
    }
    // With nothing left to write, a story moved away or renamed over still
    // holds what was saved to it: once the window closes, only a copy does.
    if (!FOffered && StoryConnection->Connected() && !PvSessionEnding() && StoryConnection->FileReplaced())
      OfferToSaveElsewhere(false);
  } catch (const Exception&) {
    Application->HandleException(this);
  }
  CanClose = true;
}

void TStoryWrite::FormClose(TObject*, TCloseAction& Action) {
  try {
    save();
  } catch (const Exception&) {
    Application->HandleException(this);
  }
  Action = caFree;
}

// ---------------------------------------------------------------------------
// the frame's entry

TStoryWrite* OpenStoryWindow(TMainForm* Frame, const AnsiString& FileName, const AnsiString& Caption,
                             bool CopyBarStyle) {
  auto* w = NewObject<TStoryWrite>(Frame);
  w->SetWindowState(wsMaximized);
  w->SetCaption(Caption);
  w->FileName = FileName;
  if (CopyBarStyle && Frame) Frame->CopyBarStyle(w->kxBarManager1);
  w->OpenStory();
  return w;
}

// ---------------------------------------------------------------------------
// start-up

void InstallStoryWindow() {
  FrameWindows().OpenStory = [](TMainForm* Frame, const AnsiString& FileName, const AnsiString& Caption,
                                bool CopyBarStyle) { OpenStoryWindow(Frame, FileName, Caption, CopyBarStyle); };
  // find and replace act on the editor that last had the focus
  TStoryWindowHooks& h = StoryWindowHooks();
  h.Find = [](TStoryWrite*) { LibDataModule->ShowSearchReplaceDialog(false); };
  h.Replace = [](TStoryWrite*) { LibDataModule->ShowSearchReplaceDialog(true); };
  h.FindNext = [](TStoryWrite*) { LibDataModule->DoSearchReplaceText(false, false); };
  h.FindPrevious = [](TStoryWrite*) { LibDataModule->DoSearchReplaceText(false, true); };
}

void RegisterStoryWrite() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TStoryWrite::StaticClass()});
  RegisterHandlers<TStoryWrite>([](THandlerBuilder<TStoryWrite>& h) {
    using F = TStoryWrite;
    h.Field("StoryConnection", &F::StoryConnection);
    h.Field("ClientUserAliseTable", &F::ClientUserAliseTable);
    h.Field("ClientUserAliseDS", &F::ClientUserAliseDS);
    h.Field("ClientUserTable", &F::ClientUserTable);
    h.Field("ClientUserTableDS", &F::ClientUserTableDS);
    h.Field("Timer1", &F::Timer1);
    h.Field("TextPanel", &F::TextPanel);
    h.Field("DesignPanel", &F::DesignPanel);
    h.Field("MaterialPanel", &F::MaterialPanel);
    h.Field("ChartPanel", &F::ChartPanel);
    h.Field("ModelPanel", &F::ModelPanel);
    h.Field("NovelPanel", &F::NovelPanel);
    h.Field("InspectorPanel", &F::InspectorPanel);
    h.Field("SearchPanel", &F::SearchPanel);
    h.Field("Text1TxtEdit", &F::Text1TxtEdit);
    h.Field("Text4TxtEdit", &F::Text4TxtEdit);
    h.Field("Text6TxtEdit", &F::Text6TxtEdit);
    h.Field("DBTxtEdit12", &F::DBTxtEdit12);
    h.Field("DBTxtEdit4", &F::DBTxtEdit4);
    h.Field("DBTxtEdit17", &F::DBTxtEdit17);
    h.Field("DBTxtEdit1", &F::DBTxtEdit1);
    h.Field("DBTxtEdit5", &F::DBTxtEdit5);
    h.Field("DBTxtEdit2", &F::DBTxtEdit2);
    h.Field("DBTxtEdit16", &F::DBTxtEdit16);
    h.Field("DBTxtEdit15", &F::DBTxtEdit15);
    h.Field("FolderTree", &F::FolderTree);
    h.Field("kxDBTreeView1", &F::kxDBTreeView1);
    h.Field("memDesignTree", &F::memDesignTree);
    h.Field("LibraryTree", &F::LibraryTree);
    h.Field("MemModuleTree", &F::MemModuleTree);
    h.Field("StoryMemTree", &F::StoryMemTree);
    h.Field("memTreeView", &F::memTreeView);
    h.Field("kxLookupTreeView4", &F::kxLookupTreeView4);
    h.Field("kxLookupTreeView2", &F::kxLookupTreeView2);
    h.Field("kxLookupTreeView5", &F::kxLookupTreeView5);
    h.Field("memTree", &F::memTree);
    h.Field("LibraryTreeFolder", &F::LibraryTreeFolder);
    h.Field("linkpath", &F::linkpath);
    h.Field("kxDBLookupTreeView2", &F::kxDBLookupTreeView2);
    h.Field("DBEdit1", &F::DBEdit1);
    h.Field("DBEdit2", &F::DBEdit2);
    h.Field("DBEdit4", &F::DBEdit4);
    h.Field("DBEdit5", &F::DBEdit5);
    h.Field("ViewLabel", &F::ViewLabel);
    h.Field("TreeBottomPanel", &F::TreeBottomPanel);
    h.Field("showGrapgh", &F::showGrapgh);
    h.Field("CheckBox1", &F::CheckBox1);
    h.Field("BackColorBox", &F::BackColorBox);
    h.Field("FontColorBox", &F::FontColorBox);
    h.Field("ColorBox1", &F::ColorBox1);
    h.Field("MduleOrgChart", &F::MduleOrgChart);
    h.Field("kxFlowChart1", &F::kxFlowChart1);
    h.Field("WebBrowser1", &F::WebBrowser1);
    h.Field("kxDBInspector", &F::kxDBInspector);
    h.Field("TreePopupMenu", &F::TreePopupMenu);
    h.Field("LibraryPopupMenu", &F::LibraryPopupMenu);
    h.Field("ChartPopupMenu", &F::ChartPopupMenu);
    h.Field("EditorMenu", &F::EditorMenu);
    h.Field("kxBarManager1", &F::kxBarManager1);
    h.Field("editBarPopupMenu", &F::editBarPopupMenu);
    h.Field("treeBarPopupMenu", &F::treeBarPopupMenu);
    h.Field("kxBarEdit1", &F::kxBarEdit1);
    h.Handler("FormShow", &F::FormShow);
    h.Handler("FormCloseQuery", &F::FormCloseQuery);
    h.Handler("FormClose", &F::FormClose);
    h.Handler("EditorEnter", &F::EditorEnter);
    h.Handler("Text1TxtEditExit", &F::Text1TxtEditExit);
    h.Handler("DBEdit1Exit", &F::DBEdit1Exit);
    h.Handler("Text1TxtEditMouseDown", &F::Text1TxtEditMouseDown);
    h.Handler("TreeBottomPanelMouseDown", &F::TreeBottomPanelMouseDown);
    h.Handler("BackColorBoxCloseUp", &F::BackColorBoxCloseUp);
    h.Handler("FontColorBoxCloseUp", &F::FontColorBoxCloseUp);
    h.Handler("ColorBox1CloseUp", &F::ColorBox1CloseUp);
    h.Handler("kxDBInspectorEdited", &F::kxDBInspectorEdited);
    h.Handler("linkpathMouseDown", &F::linkpathMouseDown);
    h.Handler("FolderTreeClick", &F::FolderTreeClick);
    h.Handler("MduleOrgChartClick", &F::MduleOrgChartClick);
    h.Handler("kxDBTreeView1Click", &F::kxDBTreeView1Click);
    h.Handler("LibraryTreeClick", &F::LibraryTreeClick);
    h.Handler("kxLookupTreeView4CloseUp", &F::kxLookupTreeView4CloseUp);
    h.Handler("kxLookupTreeView2CloseUp", &F::kxLookupTreeView2CloseUp);
    h.Handler("kxLookupTreeView5CloseUp", &F::kxLookupTreeView5CloseUp);
    h.Handler("memTreeCloseUp", &F::memTreeCloseUp);
    h.Handler("Timer1Timer", &F::Timer1Timer);
    h.Handler("Add1Click", &F::Add1Click);
    h.Handler("ChartAddClick", &F::ChartAddClick);
    h.Handler("MenuItem1Click", &F::MenuItem1Click);
    h.Handler("Delete1Click", &F::Delete1Click);
    h.Handler("MenuItem2Click", &F::MenuItem2Click);
    h.Handler("Editor1Click", &F::Editor1Click);
    h.Handler("MenuItem3Click", &F::MenuItem3Click);
    h.Handler("ChartEditorClick", &F::ChartEditorClick);
    h.Handler("Expand1Click", &F::Expand1Click);
    h.Handler("MenuItem4Click", &F::MenuItem4Click);
    h.Handler("Collapse1Click", &F::Collapse1Click);
    h.Handler("MenuItem5Click", &F::MenuItem5Click);
    h.Handler("Refresh1Click", &F::Refresh1Click);
    h.Handler("MenuItem6Click", &F::MenuItem6Click);
    h.Handler("ToolButton3Click", &F::ToolButton3Click);
    h.Handler("N15Click", &F::N15Click);
    h.Handler("N17Click", &F::N17Click);
    h.Handler("N23Click", &F::N23Click);
    h.Handler("N24Click", &F::N24Click);
    h.Handler("N10Click", &F::N10Click);
    h.Handler("N28Click", &F::N28Click);
    h.Handler("N11Click", &F::N11Click);
    h.Handler("N12Click", &F::N12Click);
    h.Handler("N13Click", &F::N13Click);
    h.Handler("N25Click", &F::N25Click);
    h.Handler("N29Click", &F::N29Click);
    h.Handler("N30Click", &F::N30Click);
    h.Handler("N31Click", &F::N31Click);
    h.Handler("N32Click", &F::N32Click);
    h.Handler("N34Click", &F::N34Click);
    h.Handler("N35Click", &F::N35Click);
    h.Handler("N38Click", &F::N38Click);
    h.Handler("N41Click", &F::N41Click);
    h.Handler("N5Click", &F::N5Click);
    h.Handler("N6Click", &F::N6Click);
    h.Handler("N7Click", &F::N7Click);
    h.Handler("Find1Click", &F::Find1Click);
    h.Handler("Replace1Click", &F::Replace1Click);
    h.Handler("FindNext1Click", &F::FindNext1Click);
    h.Handler("N1Click", &F::N1Click);
    h.Handler("kxBarButton18Click", &F::kxBarButton18Click);
    h.Handler("Format1Click", &F::Format1Click);
    h.Handler("kxBarButton19Click", &F::kxBarButton19Click);
    h.Handler("kxBarButton20Click", &F::kxBarButton20Click);
    h.Handler("kxBarButton3Click", &F::kxBarButton3Click);
    h.Handler("kxBarButton4Click", &F::kxBarButton4Click);
    h.Handler("ToolButton1Click", &F::ToolButton1Click);
    h.Handler("ToolButton5Click", &F::ToolButton5Click);
    h.Handler("N26Click", &F::N26Click);
    h.Handler("StoryAlisFormClick", &F::StoryAlisFormClick);
    h.Handler("N27Click", &F::N27Click);
    h.Handler("kxBarButton17Click", &F::kxBarButton17Click);
    h.Handler("kxBarEdit1KeyDown", &F::kxBarEdit1KeyDown);
    h.Handler("MoveNotCopy", &F::MoveNotCopy);
    h.Handler("CopyNotMove", &F::CopyNotMove);
  });
}
