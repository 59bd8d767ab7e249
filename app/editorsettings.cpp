// How the library data module gives the shared editor settings and aids to
// the editors of every window.
#include "app/libdatamodule.h"

#include "app/authorswords.h"
#include "editor/txtdbedit.h"
#include "platform/rtl/strings.h"

void TLibDataModule::SetCurrentAutoComplete(TTxtAutoComplete* Value) {
  if (CurrentAutoComplete == Value) return;
  if (CurrentAutoComplete) CurrentAutoComplete->RemoveFreeNotification(this);
  CurrentAutoComplete = Value;
  if (Value) Value->FreeNotification(this);
}

void TLibDataModule::Notification(TComponent* AComponent, TOperation Operation) {
  TDataModule::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == CurrentEditor) CurrentEditor = nullptr;
  if (AComponent == CurrentAutoComplete) CurrentAutoComplete = nullptr;
}

void TLibDataModule::initDBTxtEdit(TCustomTxtEdit* Editor) {
  Editor->SetColor(clGradientInactiveCaption);
  Editor->Font()->SetColor(clBlack);
  Editor->Font()->SetName("\xD0\xC2\xCB\xCE\xCC\xE5");  // 新宋体
  Editor->Font()->SetSize(FontSize);
  Editor->SetWordWrap(true);
  Editor->Gutter()->SetVisible(ShowLineBar);
  Editor->SetHighlighter(ColorSyntax ? TxtRules1 : nullptr);
  TTxtEditorOptions options = Editor->Options();
  options << eoHideShowScrollbars << eoRightMouseMovesCursor << eoTrimTrailingSpaces;
  Editor->SetOptions(options);
  Editor->SetExtraLineSpacing(3);
  Editor->SetActiveLineColor(clInactiveCaptionText);
  Editor->WordWrapGlyph()->SetVisible(false);
  Editor->SetScrollHintFormat(shfTopToBottom);
  Editor->AddCommandHook(THookedCommandEvent(this, &TLibDataModule::GuardAuthorsText), nullptr);
  // a window's own words, given before, stay
  if (auto* db = dynamic_cast<TCustomDBTxtEdit*>(Editor); db && !db->OnNoRecord)
    db->OnNoRecord = TNoRecordEvent(this, &TLibDataModule::LibEditorNoRecord);
}

void TLibDataModule::LibEditorNoRecord(TObject* Sender, AnsiString& Reason) {
  auto* editor = dynamic_cast<TCustomDBTxtEdit*>(Sender);
  if (!editor) return;
  TDataSource* source = editor->DataSource();
  const char* kind = source == libDS                                                     ? "设计分子表"
                     : source == StoryDS                                                 ? "模板表"
                     : source == MemTableDS || source == MemTableDS2 || source == MemTableDS3 ? "叙述表"
                                                                                         : nullptr;
  if (!kind) return;  // the editor's own words
  TDataSet* table = source->DataSet();
  Reason = table && table->Active()
               ? A("这个") + A(kind) + A("还没有节点：请先在它的树上点右键，选“添加”加一个节点，再输入文字。")
               : A("还没有打开") + A(kind) + A("：请先选一个") + A(kind) + A("，再输入文字。");
}

namespace {
// Whether Editor shows the value its field holds now, which is what Esc
// would bring back; true when it has no field to bring anything back from.
bool ShowsStoredText(TCustomDBTxtEdit* Editor) {
  TField* f = Editor->Field();
  if (!f || !Editor->HasRecord()) return true;
  return f->IsBlob() ? Editor->Lines()->HoldsStreamText(f->AsString()) : Editor->Lines()->GetText() == f->Text();
}
}  // namespace

void TLibDataModule::GuardAuthorsText(TObject* Sender, bool AfterProcessing, bool& Handled, TTxtEditorCommand& Command,
                                      char& AChar, void*, void*) {
  auto* editor = dynamic_cast<TCustomTxtEdit*>(Sender);
  if (AfterProcessing || Handled || !editor) return;
  if (Command == ecChar && AChar == 27) {
    // The editor's Esc brings the saved text back, and what it replaces
    // stays only in the undo history, which the next node clears: a stray
    // Esc would lose the typing unless the author chooses it.
    auto* db = dynamic_cast<TCustomDBTxtEdit*>(editor);
    if (!db || ShowsStoredText(db)) return;
    const int answer = Application->MessageBox(
        Utf8ToAnsi("按 Esc 会放弃正在写的文字，把这里恢复成上次保存时的样子。\n\n"
                   "按“确定”放弃这些文字；按“取消”保留它们，接着写。"),
        Application->Title(), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDOK) Handled = true;
    return;
  }
  if (Command == ecPaste && !editor->ReadOnly() && !editor->CanPaste()) {
    Handled = true;
    Application->MessageBox(Utf8ToAnsi("剪贴板里没有文字，什么也没有粘贴：剪贴板上现在是图片或别的内容。\n\n"
                                       "请先复制一段文字，再按 Ctrl+V 粘贴。"),
                            Application->Title(), MB_OK | MB_ICONINFORMATION);
  }
}

void TLibDataModule::setDefaultEditor(TCustomTxtEdit* Editor) {
  if (CurrentEditor != Editor) {
    if (CurrentEditor) CurrentEditor->RemoveFreeNotification(this);
    CurrentEditor = Editor;
    if (Editor) Editor->FreeNotification(this);
  }
  if (!Editor) return;
  Editor->SetHighlighter(ColorSyntax ? TxtRules1 : nullptr);
  Editor->SetColor(EditorColor);
  Editor->Font()->SetColor(EditorFontColor);
  Editor->Gutter()->SetVisible(ShowLineBar);
  Editor->Font()->SetSize(FontSize);
  if (CurrentAutoComplete) CurrentAutoComplete->SetEditor(Editor);
  if (TxtAutoCorrect1) TxtAutoCorrect1->SetEditor(Editor);
  if (TxtCompletionProposal1) TxtCompletionProposal1->SetEditor(Editor);
}
