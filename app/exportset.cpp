/*
 * Moves the editor's settings between the settings table and the library data module, with the
 * dialog's controls in between. Loading filters the one shared table by row type and fills the
 * colouring rules, option flags, font size, templates, completion list and corrections in turn;
 * saving checks the font size, then writes the rules row and the option rows. The page and button
 * handlers work on that same table, so the filter and the current row are state they all share.
 * The data module must exist before anything here runs. Two functions hooked into the frame create
 * the dialog once and reload it at each opening.
 */
#include "app/exportset.h"

#include <memory>

#include "app/libdatamodule.h"
#include "app/mainform.h"
#include "editor/txtrulesdesigner.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

// Set by the constructor and cleared by the destructor only while it still points to the dying
// object, so a second instance that took over is not lost.
TExportset* Exportset = nullptr;

namespace {

// The literals are UTF-8, while the strings of the controls and messages are ANSI, so each Chinese
// text goes through here first.
AnsiString ExportsetText(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// The font size the dialog starts with, and the one a damaged row gives.
constexpr int kDefaultFontSize = 12;
// Loading and saving test against the same limits, 1 to 200, so a saved size is never refused by
// the next load.
constexpr int kMaxFontSize = 200;

// These are the tname keys of the option rows. Changing one would leave the stored row unread and
// make SaveOption add a new one beside it.
const char* const kOptionLineBar = "showlineBar";
const char* const kOptionBottom = "showBottom";
const char* const kOptionFont = "Font";
const char* const kOptionColorText = "ColorText";

// Fetched at each use, not kept, so it follows the current data module; that module must be there
// already.
TDataSet* SettingsSet() { return LibDataModule->SystemSetADOTable; }

}  // namespace

// Each row becomes a token line, a "|" line and one "=" line for each line of text. Text of "a", a
// line break and "b" gives "=a" and "=b;".
void AddTemplateRow(TStrings* List, const AnsiString& Shortcut, const AnsiString& Text) {
  // The first character tells the reader of the list what a line is, so a shortcut starting with
  // "=" or "|" would be taken for part of the template before it.
  if (Shortcut.empty() || Shortcut[0] == '=' || Shortcut[0] == '|') return;
  List->Add(Shortcut);
  List->Add("|a");
  // A template of several lines keeps them; a bare CR or LF ends a line too.
  TStringList lines;
  // The ";" goes on before the split, so it lands on the last line; an empty text still gives one
  // line, "=;".
  lines.SetText(Text + ";");
  for (int i = 0; i < lines.Count(); ++i) List->Add("=" + lines.Get(i));
}

TExportset::TExportset(TComponent* AOwner) : TForm(AOwner) { Exportset = this; }

TExportset::~TExportset() {
  if (Exportset == this) Exportset = nullptr;
}

// The filter stays on the shared table after the call. Each caller therefore sets its own or
// switches filtering off before it needs all rows.
void TExportset::FilterOn(const AnsiString& Filter) {
  TDataSet* ds = SettingsSet();
  ds->SetFilter(Filter);
  ds->SetFiltered(true);
  ds->First();
}

// Can be called again at any time: lists are rebuilt and flags reset before rows are read.
// Problems found on the way are gathered and shown together at the end, so a bad row does not stop
// the rest from loading.
void TExportset::initComponent() {
  TLibDataModule* m = LibDataModule;
  TDataSet* ds = SettingsSet();
  ds->SetActive(true);
  std::unique_ptr<TStringList> problems = std::make_unique<TStringList>();

  // The colouring rules; rules that will not load leave the ones in use.
  FilterOn("ttype=" + IntToStr(kSetRules));
  if (!ds->IsEmpty()) {
    // The present rules are put into text first, because a load that raises is undone by loading
    // them back.
    const AnsiString kept = m->TxtRules1->SaveToText();
    try {
      m->TxtRules1->LoadFromText(ds->FieldByName("tobject")->AsString());
    } catch (const Exception& e) {
      m->TxtRules1->LoadFromText(kept);
      problems->Add(Format(ExportsetText("彩色语法规则无法读取 (%s), 仍用原有规则.").c_str(), {e.Message}));
    }
  }

  ds->SetFiltered(false);
  m->ShowLineBar = false;
  m->ShowBottom = false;
  m->ColorSyntax = false;
  // The loop below only switches these two on, so they start off; a missing row, or one holding
  // "-1", then means off.
  ColorText->SetChecked(false);
  showlineBar->SetChecked(false);

  // Option rows lie below 100, and SaveOption adds them as type 1. The rules (107), templates
  // (110) and later types stay out of this loop.
  FilterOn("ttype<100");
  for (; !ds->Eof(); ds->Next()) {
    const AnsiString name = ds->FieldByName("tname")->AsString();
    const AnsiString value = ds->FieldByName("tvalue")->AsString();
    if (name == kOptionLineBar && value == "1") {
      m->ShowLineBar = true;
      showlineBar->SetChecked(true);
    } else if (name == kOptionFont) {
      // " 14 " is trimmed and taken as 14; "300" or "big" is reported and becomes 12. Without a
      // Font row the module and the controls keep the size they have.
      Integer size = 0;
      if (!TryStrToInt(Trim(value), size) || size < 1 || size > kMaxFontSize) {
        problems->Add(Format(ExportsetText("字号设置 \"%s\" 无效, 改用默认值 %d.").c_str(), {value, kDefaultFontSize}));
        size = kDefaultFontSize;
      }
      m->FontSize = size;
      UpDown1->SetPosition(size);
      FontSize->SetText(IntToStr(size));
    } else if (name == kOptionColorText && value == "1") {
      ColorText->SetChecked(true);
      m->ColorSyntax = true;
    }
  }

  // Templates, in the list format the auto-complete component reads. One
  // component serves every loading.
  std::unique_ptr<TStringList> templates = std::make_unique<TStringList>();
  FilterOn("ttype=" + IntToStr(kSetTemplate));
  for (; !ds->Eof(); ds->Next())
    AddTemplateRow(templates.get(), ds->FieldByName("tname")->AsString(), ds->FieldByName("tvalue")->AsString());
  TTxtAutoComplete* complete = m->CurrentAutoComplete;
  // A component owned by this dialog is reused. One with another owner is left alone and a new one
  // is made, which the dialog owns and frees.
  if (!complete || complete->Owner() != this) complete = new TTxtAutoComplete(this);
  complete->SetAutoCompleteList(templates.get());
  m->SetCurrentAutoComplete(complete);

  // The completion list shows each row's text and inserts its name.
  std::unique_ptr<TStringList> inserts = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> items = std::make_unique<TStringList>();
  FilterOn("ttype=" + IntToStr(kSetCompletion));
  for (; !ds->Eof(); ds->Next()) {
    // Both lists get one entry for each row, so entry n of one belongs to entry n of the other.
    // Skipping a row in just one list would insert the wrong name for every later choice.
    inserts->Add(ds->FieldByName("tname")->AsString());
    items->Add(ds->FieldByName("tvalue")->AsString());
  }
  TTxtCompletionProposal* proposal = m->TxtCompletionProposal1;
  // Without the insert list the chosen row's shown text would go in.
  proposal->SetOptions(proposal->Options() + TTxtCompletionOptions{scoUseInsertList});
  proposal->SetInsertList(inserts.get());
  proposal->SetItemList(items.get());

  // Corrections: the list is rebuilt, so loading again adds no pair twice.
  m->TxtAutoCorrect1->Items()->Clear();
  FilterOn("ttype=" + IntToStr(kSetCorrection));
  for (; !ds->Eof(); ds->Next()) {
    const AnsiString original = ds->FieldByName("tname")->AsString();
    // A row just added with the button has no original text yet and is passed over until it is
    // filled in.
    if (!original.empty()) m->TxtAutoCorrect1->AddCorrection(original, ds->FieldByName("tvalue")->AsString());
  }

  m->EditorColor = clGradientInactiveCaption;
  m->EditorFontColor = clBlack;
  // Shown last, when every setting is already in place; the trim takes off the line break that
  // ends the list's text.
  if (problems->Count() > 0) ShowMessage(TrimRight(problems->Text()));
}

// Locate finds only rows the filter lets through, so the caller must have filtering off; otherwise
// an existing option would look missing and be added a second time.
void TExportset::SaveOption(const AnsiString& Name, const AnsiString& Value) {
  TDataSet* ds = SettingsSet();
  if (ds->Locate("tname", Variant(Name), {})) {
    ds->Edit();
  } else {
    // Without its row the option would be written over another setting.
    ds->Append();
    ds->FieldByName("tname")->SetAsString(Name);
    // Type 1 puts the new row inside the "ttype<100" filter with which initComponent reads the
    // options back.
    ds->FieldByName("ttype")->SetAsInteger(1);
    ds->FieldByName("tused")->SetAsInteger(0);
  }
  ds->FieldByName("tvalue")->SetAsString(Value);
  ds->Post();
}

// The order matters: the size is checked first, the rules row is written under its own filter, and
// the filter is dropped before the options are looked up by name. Module settings follow the rows,
// so open editors and the table agree.
void TExportset::saveComponent() {
  TLibDataModule* m = LibDataModule;
  TDataSet* ds = SettingsSet();
  // A font size that is no number, or one the next load would refuse, stops
  // the saving before anything is written.
  Integer size = 0;
  if (!TryStrToInt(Trim(FontSize->Text()), size) || size < 1 || size > kMaxFontSize)
    throw EConvertError(
        Format(ExportsetText("字号 \"%s\" 无效: 须为 1 到 %d 的整数.").c_str(), {FontSize->Text(), kMaxFontSize}));
  ds->SetActive(true);

  FilterOn("ttype=" + IntToStr(kSetRules));
  // The rules live in a single row of type 107, made at the first save and edited in place
  // afterwards.
  if (ds->IsEmpty()) {
    ds->Append();
    ds->FieldByName("ttype")->SetAsInteger(kSetRules);
    ds->FieldByName("tused")->SetAsInteger(0);
  } else {
    ds->Edit();
  }
  ds->FieldByName("tobject")->SetAsString(m->TxtRules1->SaveToText());
  ds->Post();
  // SaveOption searches the whole table; with the rules filter still on it would find none of the
  // option rows.
  ds->SetFiltered(false);

  // Off is stored as "-1". Loading tests only for "1", so any other value also reads as off.
  const auto flag = [](TCheckBox* Box) { return AnsiString(Box->Checked() ? "1" : "-1"); };
  SaveOption(kOptionLineBar, flag(showlineBar));
  m->ShowLineBar = showlineBar->Checked();
  SaveOption(kOptionBottom, flag(showBottom));
  // The text is stored as typed, blanks included; the load trims it just as the check above did.
  SaveOption(kOptionFont, FontSize->Text());
  m->FontSize = size;
  SaveOption(kOptionColorText, flag(ColorText));
  m->ColorSyntax = ColorText->Checked();

  // The table is left closed, which is why loading, changing pages and adding rows each open it
  // again.
  ds->SetActive(false);
  m->EditorColor = bkColorBox->Selected();
  m->EditorFontColor = fontColorBox->Selected();
}

// Falls back to the folder worked out from the program's path while the module has no root yet.
// Both forms must end in a path separator, as "bin" is joined straight on.
AnsiString TExportset::StyleFileName() const {
  const AnsiString root = LibDataModule->Root.empty() ? InstallationRoot(Application->ExeName()) : LibDataModule->Root;
  return root + "bin" + PathDelim + "qz.style";
}

// ---------------------------------------------------------------------------
// handlers

void TExportset::OKBtnClick(TObject*) {
  // If the font size is refused this raises, the lines below are not reached, and the dialog stays
  // open with its entries.
  saveComponent();
  // Shown modally, the modal loop hides the dialog when it ends.
  if (FormState().Contains(fsModal)) SetModalResult(mrOk);
  else Hide();
}

void TExportset::PageControl1Change(TObject*) {
  TADOTable* table = LibDataModule->SystemSetADOTable;
  if (!table->Active()) table->SetActive(true);
  // Pending batch changes are written before the filter changes, while the rows of the page being
  // left are still the current set.
  table->UpdateBatch(arAll);
  const TTabSheet* page = PageControl1->ActivePage();
  AnsiString filter;
  // "ttype<110" on the first page also lets the rules row, 107, through.
  if (page == TabSheet1) filter = "ttype<" + IntToStr(kSetTemplate);
  else if (page == TabSheet3) filter = "ttype=" + IntToStr(kSetTemplate);
  else if (page == TabSheet4) filter = "ttype=" + IntToStr(kSetCompletion);
  else if (page == TabSheet5) filter = "ttype=" + IntToStr(kSetCorrection);
  else if (page == TabSheet6) filter = "ttype=" + IntToStr(kSetAlias);
  else return;
  table->SetFilter(filter);
  table->SetFiltered(true);
}

// Stores a row at once with only its type and tused set, the texts being typed in later. The type
// should match the filter of the open page, or the new row drops out of view as soon as it is
// posted.
void TExportset::AddRow(int Type) {
  TDataSet* ds = SettingsSet();
  if (!ds->Active()) ds->SetActive(true);
  ds->Insert();
  ds->FieldByName("ttype")->SetAsInteger(Type);
  ds->FieldByName("tused")->SetAsInteger(0);
  ds->Post();
}

void TExportset::BtnAdd1Click(TObject*) { AddRow(kSetTemplate); }
void TExportset::BtnAdd2Click(TObject*) { AddRow(kSetCompletion); }
void TExportset::BtnAdd3Click(TObject*) { AddRow(kSetCorrection); }

// Deletes the current row of the shared table, so the page filter decides which kind of row that
// is.
void TExportset::BtnDel1Click(TObject*) {
  TDataSet* ds = SettingsSet();
  if (ds->Active() && !ds->IsEmpty()) ds->Delete();
}

void TExportset::showlineBarClick(TObject*) { TxtEdit1->Gutter()->SetVisible(showlineBar->Checked()); }

void TExportset::BtnDesignClick(TObject*) {
  // This is the module's own rules object, not a copy; its content reaches the settings table when
  // saveComponent runs.
  TTxtRules* rules = LibDataModule->TxtRules1;
  rules->SetSampleText(ExportsetText("中国, 北美 \r\n林远\r\n{ 场景1 }"));
  TTxtRulesDesigner designer(rules);
  designer.SetTitle(ExportsetText("Penvarro 彩色文本设计器"));
  designer.Execute();
}

// The tree and both edits must share one source, so that the edits show the alias row selected in
// the tree. Entries 2 and 3 both stand for the story aliases; with nothing chosen the binding
// stays as it is.
void TExportset::ComboBox1CloseUp(TObject*) {
  TLibDataModule* m = LibDataModule;
  TDataSource* source = nullptr;
  switch (ComboBox1->ItemIndex()) {
    case 0: source = m->libAliasDS; break;
    case 1: source = m->memAliasTableDS; break;
    case 2:
    case 3: source = m->storyAliasTableDS; break;
    default: return;
  }
  kxDBTreeView1->SetDataSource(source);
  AliasEdit->SetDataSource(source);
  TableEdit->SetDataSource(source);
}

// Cancelling the input box gives the empty default and ends here, and a name that breaks the rules
// has already been explained by CheckDisplayName. The prefix only starts the table's name: with
// "mem" and a last alias id of 4, CreateTable tries "mem5" first.
void TExportset::Button1Click(TObject*) {
  const AnsiString name = InputBox(ExportsetText(" 新建库 :"), ExportsetText("库名"), "");
  if (name.empty() || !LibDataModule->CheckDisplayName(name)) return;
  TLibDataModule* m = LibDataModule;
  TDataSet* aliases = nullptr;
  const char* prefix = nullptr;
  switch (ComboBox1->ItemIndex()) {
    case 0: aliases = m->libAliasTable; prefix = "region"; break;
    case 1: aliases = m->memAliasTable; prefix = "mem"; break;
    case 2:
    case 3: aliases = m->storyAliasTable; prefix = "story"; break;
    default: return;  // no kind chosen: nothing to make
  }
  // CreateTable runs its statements through this query, so it has to point at the library's
  // database beforehand.
  m->TableOpertion->SetConnectionString(m->LibConnection->ConnectionString());
  m->CreateTable(aliases, prefix, name);
}

// fmCreate replaces a layout saved earlier; the bin folder must exist, or opening the stream
// raises.
void TExportset::SpeedButton2Click(TObject*) {
  TFileStream stream(StyleFileName(), fmCreate);
  LibDataModule->DockingManager->SaveLayoutToStream(&stream);
}

// ---------------------------------------------------------------------------
// start-up

namespace {

void CreateSettingsDialog(TMainForm*) {
  if (!Exportset) Application->CreateForm(Exportset);
  Exportset->initComponent();
}

void ShowSettingsDialog(TMainForm* Frame) {
  // The reload further down runs at every opening, so showlineBar and ColorText show the stored
  // values again, not ticks left from an unsaved visit.
  if (!Exportset) CreateSettingsDialog(Frame);
  Exportset->PageControl1->SetActivePageIndex(0);
  Exportset->initComponent();
  Exportset->ShowModal();
  // The editor the focus goes back to takes the settings now, not only when
  // it is left and entered again.
  if (auto* editor = dynamic_cast<TCustomTxtEdit*>(LibDataModule->CurrentEditor))
    LibDataModule->setDefaultEditor(editor);
}

}  // namespace

void RegisterExportset() {
  // Repeated calls do nothing, so classes and handlers are registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TExportset::StaticClass()});
  RegisterHandlers<TExportset>([](THandlerBuilder<TExportset>& h) {
    using F = TExportset;
    // The quoted names are what the form description is matched by; a component renamed there must
    // be renamed here too, or its pointer stays null.
    h.Field("PageControl1", &F::PageControl1);
    h.Field("TabSheet1", &F::TabSheet1);
    h.Field("TabSheet3", &F::TabSheet3);
    h.Field("TabSheet4", &F::TabSheet4);
    h.Field("TabSheet5", &F::TabSheet5);
    h.Field("TabSheet6", &F::TabSheet6);
    h.Field("FontSize", &F::FontSize);
    h.Field("UpDown1", &F::UpDown1);
    h.Field("showBottom", &F::showBottom);
    h.Field("ColorText", &F::ColorText);
    h.Field("showlineBar", &F::showlineBar);
    h.Field("bkColorBox", &F::bkColorBox);
    h.Field("fontColorBox", &F::fontColorBox);
    h.Field("SpeedButton1", &F::SpeedButton1);
    h.Field("SpeedButton2", &F::SpeedButton2);
    h.Field("BtnDesign", &F::BtnDesign);
    h.Field("TxtEdit1", &F::TxtEdit1);
    h.Field("TxtCompletionProposal1", &F::TxtCompletionProposal1);
    h.Field("BtnAdd1", &F::BtnAdd1);
    h.Field("BtnAdd2", &F::BtnAdd2);
    h.Field("BtnAdd3", &F::BtnAdd3);
    h.Field("BtnDel1", &F::BtnDel1);
    h.Field("BtnDel2", &F::BtnDel2);
    h.Field("BtnDel3", &F::BtnDel3);
    h.Field("ListA1", &F::ListA1);
    h.Field("ListA2", &F::ListA2);
    h.Field("ListA3", &F::ListA3);
    h.Field("Listb1", &F::Listb1);
    h.Field("Listb2", &F::Listb2);
    h.Field("Listb3", &F::Listb3);
    h.Field("ComboBox1", &F::ComboBox1);
    h.Field("kxDBTreeView1", &F::kxDBTreeView1);
    h.Field("AliasEdit", &F::AliasEdit);
    h.Field("TableEdit", &F::TableEdit);
    h.Field("Button1", &F::Button1);
    h.Field("OKBtn", &F::OKBtn);
    h.Handler("OKBtnClick", &F::OKBtnClick);
    h.Handler("PageControl1Change", &F::PageControl1Change);
    h.Handler("BtnAdd1Click", &F::BtnAdd1Click);
    h.Handler("BtnAdd2Click", &F::BtnAdd2Click);
    h.Handler("BtnAdd3Click", &F::BtnAdd3Click);
    h.Handler("BtnDel1Click", &F::BtnDel1Click);
    h.Handler("showlineBarClick", &F::showlineBarClick);
    h.Handler("BtnDesignClick", &F::BtnDesignClick);
    h.Handler("ComboBox1CloseUp", &F::ComboBox1CloseUp);
    h.Handler("Button1Click", &F::Button1Click);
    h.Handler("SpeedButton2Click", &F::SpeedButton2Click);
  });
}

void ProvideSettingsDialog() {
  // The frame reaches the dialog only through these two pointers, so they must be set before it
  // asks for the settings.
  FrameWindows().CreateSettings = CreateSettingsDialog;
  FrameWindows().ShowSettings = ShowSettingsDialog;
}
