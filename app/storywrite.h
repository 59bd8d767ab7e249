// The story window: the MDI child in which the author writes one novel table
// of a story file. The table is shown as a tree in one of nine views, with the
// selected node's body text, design notes and material in data-aware editors,
// its flow chart and the table as an organisation chart; around it library
// material for reference and a web search panel. Every editor's Post writes
// through to the file; the window also commits its tables whenever an editor
// gets the focus, every ten minutes and when it closes.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "app/libdatamodule.h"
#include "bars/kxbar.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "docking/kxdockpanel.h"
#include "editor/txtdbedit.h"
#include "inspector/kxdbinsp.h"
#include "platform/controls/dbctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/timers.h"
#include "platform/controls/webview.h"
#include "platform/db/ado.h"
#include "treechart/dborgchart.h"
#include "treechart/flowchart.h"
#include "treechart/kxdbtreeview.h"
#include "treechart/kxlookuptreeview.h"

class TMainForm;
class TRecordChartLink;

// "   错误的文件格式.            ": a story file that will not open.
extern const char* const kBadStoryFormat;
// The caption of the flow-chart designer opened from the story window.
extern const char* const kChartDesignerCaption;
// The port of the local search service.
constexpr int kSearchPort = 7887;

class TStoryWrite;
// What other units provide to the story window's commands. A command whose
// entry is not provided does nothing.
struct TStoryWindowHooks {
  // Writes the tree's nodes as files named after Name.
  void (*ExportToFile)(TkxDBTreeView* Tree, const AnsiString& Name) = nullptr;
  // The find and replace dialogs and searching again, on the current editor.
  void (*Find)(TStoryWrite* Window) = nullptr;
  void (*Replace)(TStoryWrite* Window) = nullptr;
  void (*FindNext)(TStoryWrite* Window) = nullptr;
  void (*FindPrevious)(TStoryWrite* Window) = nullptr;
  // Replacing in the whole novel table.
  void (*ReplaceInNovel)(TStoryWrite* Window) = nullptr;
  // The story name dialog, shown modally.
  void (*StoryName)(TStoryWrite* Window) = nullptr;
  // A story design window on this window's novel table, view and focus root.
  void (*StoryDesign)(TStoryWrite* Window) = nullptr;
};
TStoryWindowHooks& StoryWindowHooks();

class TStoryWrite : public TForm {
  PV_CLASS(TStoryWrite, TForm)
 public:
  explicit TStoryWrite(TComponent* AOwner);
  ~TStoryWrite() override;

  // ---- components of the description ----
  TADOConnection* StoryConnection = nullptr;
  TADOTable* ClientUserAliseTable = nullptr;
  TDataSource* ClientUserAliseDS = nullptr;
  TADOTable* ClientUserTable = nullptr;
  TDataSource* ClientUserTableDS = nullptr;
  TTimer* Timer1 = nullptr;
  TkxDockPanel *TextPanel = nullptr, *DesignPanel = nullptr, *MaterialPanel = nullptr, *ChartPanel = nullptr,
               *ModelPanel = nullptr, *NovelPanel = nullptr, *InspectorPanel = nullptr, *SearchPanel = nullptr;
  TDBTxtEdit *Text1TxtEdit = nullptr, *Text4TxtEdit = nullptr, *Text6TxtEdit = nullptr, *DBTxtEdit12 = nullptr,
             *DBTxtEdit4 = nullptr, *DBTxtEdit17 = nullptr, *DBTxtEdit1 = nullptr, *DBTxtEdit5 = nullptr,
             *DBTxtEdit2 = nullptr, *DBTxtEdit16 = nullptr, *DBTxtEdit15 = nullptr;
  TkxDBTreeView *FolderTree = nullptr, *kxDBTreeView1 = nullptr, *memDesignTree = nullptr, *LibraryTree = nullptr,
                *MemModuleTree = nullptr, *StoryMemTree = nullptr, *memTreeView = nullptr;
  TkxLookupTreeView *kxLookupTreeView4 = nullptr, *kxLookupTreeView2 = nullptr, *kxLookupTreeView5 = nullptr,
                    *memTree = nullptr;
  TkxDBLookupTreeView *LibraryTreeFolder = nullptr, *linkpath = nullptr, *kxDBLookupTreeView2 = nullptr;
  TDBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr;
  TLabel* ViewLabel = nullptr;
  TPanel* TreeBottomPanel = nullptr;
  TCheckBox *showGrapgh = nullptr, *CheckBox1 = nullptr;
  TColorBox *BackColorBox = nullptr, *FontColorBox = nullptr, *ColorBox1 = nullptr;
  TkxDbOrgChart* MduleOrgChart = nullptr;
  TkxFlowChart* kxFlowChart1 = nullptr;
  TWebView* WebBrowser1 = nullptr;
  TkxDBInspector* kxDBInspector = nullptr;
  TPopupMenu *TreePopupMenu = nullptr, *LibraryPopupMenu = nullptr, *ChartPopupMenu = nullptr, *EditorMenu = nullptr;
  TkxBarManager* kxBarManager1 = nullptr;
  TkxBarPopupMenu *editBarPopupMenu = nullptr, *treeBarPopupMenu = nullptr;
  TkxBarEdit* kxBarEdit1 = nullptr;

  // ---- state ----
  AnsiString FileName;  // set by the frame before OpenStory
  int CurrentView = 0;
  int RootValue = -1;
  // The data-aware editor of this window that last got the focus.
  TDBTxtEdit* CurrentEditor() const { return FCurrentEditor; }
  // The eleven data-aware editors.
  std::vector<TDBTxtEdit*> Editors() const;

  // ---- files, views and saving ----
  void OpenStory();
  // Reads in one pass the columns the tree and the chart load from every record.
  void ReadLoadedColumns();
  // Connects and opens the alias list and the first novel table; false (after
  // the bad format message) when the file does not connect.
  bool PerformFileOpen();
  void SetCurrentView(int View);
  void showDesignGrapgh();
  // Shows in the novel picker the name the alias list now holds for the
  // novel on show (after a rename).
  void ShowNovelNameInPicker();
  // Reads the novel again when another window or program has written to the
  // story file since it was read, keeping the node and the caret.
  void ShowWhatTheFileHolds();
  void save();
  void libsave();

  // ---- handlers ----
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void EditorEnter(TObject* Sender);
  void Text1TxtEditExit(TObject* Sender);
  // Says in the story's words why an editor of the novel can take no text.
  void NovelEditorNoRecord(TObject* Sender, AnsiString& Reason);
  // Says in the story's words why an editor of the novel takes no typing
  // when the story is read here only.
  void NovelEditorReadOnly(TObject* Sender, AnsiString& Reason);
  void DBEdit1Exit(TObject* Sender);
  void Text1TxtEditMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void TreeBottomPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BackColorBoxCloseUp(TObject* Sender);
  void FontColorBoxCloseUp(TObject* Sender);
  void ColorBox1CloseUp(TObject* Sender);
  void kxDBInspectorEdited(TObject* Sender, TkxInspectorNode* Node, TkxInspectorRow* Row);
  void linkpathMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FolderTreeClick(TObject* Sender);
  // A node picked in the novel tree or chart that the novel's cursor could
  // not follow (the node being written did not reach the file) is settled
  // once the pick is over (FollowThePick).
  void FolderTreeChange(TObject* Sender, TTreeNode* Node);
  void MduleOrgChartChange(TObject* Sender, TkxOcNode* Node);
  void MduleOrgChartClick(TObject* Sender);
  void kxDBTreeView1Click(TObject* Sender);
  void LibraryTreeClick(TObject* Sender);
  void MoveNotCopy(TTreeNode* Destination, TTreeNode* Source, bool& IsCopy);
  void CopyNotMove(TTreeNode* Destination, TTreeNode* Source, bool& IsCopy);
  void kxLookupTreeView4CloseUp(TObject* Sender, bool Accept);
  void kxLookupTreeView2CloseUp(TObject* Sender, bool Accept);
  void kxLookupTreeView5CloseUp(TObject* Sender, bool Accept);
  void memTreeCloseUp(TObject* Sender, bool Accept);
  void Timer1Timer(TObject* Sender);

  // ---- commands ----
  void Add1Click(TObject* Sender);
  void ChartAddClick(TObject* Sender);
  void MenuItem1Click(TObject* Sender);
  void Delete1Click(TObject* Sender);
  void MenuItem2Click(TObject* Sender);
  void Editor1Click(TObject* Sender);
  void MenuItem3Click(TObject* Sender);
  void ChartEditorClick(TObject* Sender);
  void Expand1Click(TObject* Sender);
  void MenuItem4Click(TObject* Sender);
  void Collapse1Click(TObject* Sender);
  void MenuItem5Click(TObject* Sender);
  void Refresh1Click(TObject* Sender);
  void MenuItem6Click(TObject* Sender);
  void ToolButton3Click(TObject* Sender);
  void N15Click(TObject* Sender);
  void N17Click(TObject* Sender);
  void N23Click(TObject* Sender);
  void N24Click(TObject* Sender);
  void N10Click(TObject* Sender);
  void N28Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void N13Click(TObject* Sender);
  void N25Click(TObject* Sender);
  void N29Click(TObject* Sender);
  void N30Click(TObject* Sender);
  void N31Click(TObject* Sender);
  void N32Click(TObject* Sender);
  void N34Click(TObject* Sender);
  void N35Click(TObject* Sender);
  void N38Click(TObject* Sender);
  void N41Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void Find1Click(TObject* Sender);
  void Replace1Click(TObject* Sender);
  void FindNext1Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void kxBarButton18Click(TObject* Sender);
  void Format1Click(TObject* Sender);
  void kxBarButton19Click(TObject* Sender);
  void kxBarButton20Click(TObject* Sender);
  void kxBarButton3Click(TObject* Sender);
  void kxBarButton4Click(TObject* Sender);
  void ToolButton1Click(TObject* Sender);
  void ToolButton5Click(TObject* Sender);
  void N26Click(TObject* Sender);
  void StoryAlisFormClick(TObject* Sender);
  void N27Click(TObject* Sender);
  void kxBarButton17Click(TObject* Sender);
  void kxBarEdit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The search edit's pause timer: searches for what the edit holds once
  // typing has paused.
  void SearchTimerTimer(TObject* Sender);

  // Runs PerRecord on every record of the novel table, from the first, and
  // commits the table: saves first, keeps the selected node and the caret of
  // the current editor, and with Unbind leaves the body, design and material
  // editors unbound meanwhile. Errors propagate without the commit.
  void WalkNovel(bool Unbind, const std::function<void()>& PerRecord);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void WndProc(TMessage& Message) override;
  void Activate() override;

 private:
  // Shows the focused node's children as the top level (Root > 0) or the
  // whole tree.
  void ApplyRoot();
  void SetView(int View);
  // Shows the novel table of the alias list's current row, in the view and
  // from the focus stored with it.
  void OpenNovelOfAliasRow();
  void Search(const AnsiString& Word);

  TDBTxtEdit* FCurrentEditor = nullptr;
  TTimer* FSearchTimer = nullptr;
  // The body text's own window procedure, under BodyWndProc.
  TWndMethod FBodyWndProc;
  // Sees the focus leave the body text for a window that makes no exit of
  // it: a box of its toolbar (on a form of its own), a floating panel,
  // another window, another program.
  void BodyWndProc(TMessage& Message);
  // Where the right press on the body text was, for its pop-up menu.
  TPoint FEditMenuPoint;
  // The story connection's change stamp when the novel was last read.
  Int64 FFileStamp = 0;
  // Another program put another file in the story file's place, or moved it
  // away, while it was open (nothing is written then): tells the author and
  // offers to save what was written under a new name. Pending: a save was
  // just refused, its edit not written.
  // Why must be given when the file is the one opened but could not take
  // the save (WhyTheStoryWasNotWritten); the texts being written are then
  // offered to a text file.
  void OfferToSaveElsewhere(bool Pending, const AnsiString& Why = AnsiString());
  // What the author is told when the story file refused a save: the file
  // emptied, its novel table gone, a backup put over it, or the file's own
  // reason (a full disk); empty when the file was replaced (moved, removed,
  // another file put in its place) or the error is no trouble of the file.
  AnsiString WhyTheStoryWasNotWritten(const EDatabaseError& E);
  // The texts of the node being edited that the file did not take, as they
  // go into a text file; none when nothing typed is left unwritten.
  void UnwrittenTexts(TStringList& Lines);
  // Every node of the story as the window holds it (the file emptied, the
  // window is the only place left), for the text file after those texts.
  void StoryHeld(TStringList& Lines);
  // A node of the novel is being written (its record in edit).
  bool WritingANode() const;
  // Key is the novel's current record's (or no key at all).
  bool IsCurrentKey(const Variant& Key) const;
  // The tree (or the chart) highlights another node than the novel's
  // cursor: the texts of the node being written are offered to a text file
  // if they were not yet; kept there, the window lets them go and shows the
  // node picked; kept nowhere, the pick goes back to the node being written
  // and the author is told why.
  void FollowThePick(bool FromChart);
  // The texts last offered to a text file, as UnwrittenTexts gave them.
  AnsiString FOfferedTexts;
  bool FStoryGone = false;  // the last refused save found the story gone from the file
  // The session ends and the story file did not take the save: nobody is
  // there to answer an offer, so the texts being written go to a text file
  // beside the story or in the next place that takes it (see
  // KeepRescuedTexts), noted for the next start to tell.
  void RescueUnwrittenTexts();
  bool FRescued = false;  // the session ends with the texts kept apart
  bool FOffering = false;  // the offer is on the screen
  bool FOffered = false;   // made since the window began to close
  bool FClosing = false;   // the window has been asked to close
  // The texts last kept in a text file by an offer, as UnwrittenTexts gave
  // them: the same texts are not offered again.
  AnsiString FKeptTexts;
  bool FKeepFailed = false;  // the last offer's text file could not be written
  // The "图形" pane's chart follows the novel table's current node.
  std::unique_ptr<TRecordChartLink> FChartLink;
};

// Opens FileName in a new story window owned by the frame.
TStoryWrite* OpenStoryWindow(TMainForm* Frame, const AnsiString& FileName, const AnsiString& Caption,
                             bool CopyBarStyle);

void RegisterStoryWrite();
// Gives the frame the story window to open stories in.
void InstallStoryWindow();
