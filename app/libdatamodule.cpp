/*
 * Opens the library's tables, checks display names, creates new node tables and keeps unsaved
 * texts from being lost. Alias tables lead to the data: the current alias row names the table to
 * open, and CreateTable adds both a table and its alias row. When texts cannot be stored,
 * KeepRescuedTexts puts them in a text file and leaves a note, which TellRescuedTexts reads,
 * deletes and reports later. The registration at the end binds the component fields and handlers
 * by name and has to run before the module is built from its description.
 */
#include "app/libdatamodule.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "app/authorswords.h"
#include "app/mainform.h"
#include "app/treecopyform.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/files.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

// Follows the latest module built; the destructor clears it only if it still points to the one
// being destroyed.
TLibDataModule* LibDataModule = nullptr;

AnsiString LibConnectionString(const AnsiString& Path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";User ID=Admin;Data Source=" + Path;
}

// The position in the table is the view number, so rows must not be reordered: NodeView(4) gives
// tview4, tviewname4 and 人物. The names are written as escaped bytes so that they stay CP936
// whatever encoding the source has. A number outside the table raises instead of reading past its
// end.
const TNodeView& NodeView(int View) {
  // Names in CP936: 场景 章节 故事 线程 人物 矛盾 时间 空间 角度.
  static const TNodeView kViews[kNodeViewCount] = {
      {"tparent", "tsortid", "\xB3\xA1\xBE\xB0"},   {"tview1", "tviewname1", "\xD5\xC2\xBD\xDA"},
      {"tview2", "tviewname2", "\xB9\xCA\xCA\xC2"}, {"tview3", "tviewname3", "\xCF\xDF\xB3\xCC"},
      {"tview4", "tviewname4", "\xC8\xCB\xCE\xEF"}, {"tview5", "tviewname5", "\xC3\xAC\xB6\xDC"},
      {"tview6", "tviewname6", "\xCA\xB1\xBC\xE4"}, {"tview7", "tviewname7", "\xBF\xD5\xBC\xE4"},
      {"tview8", "tviewname8", "\xBD\xC7\xB6\xC8"},
  };
  if (View < 0 || View >= kNodeViewCount) throw EInvalidOperation(Format("Invalid view %d", {View}));
  return kViews[View];
}

TLibDataModule::TLibDataModule(TComponent* AOwner) : TDataModule(AOwner) { LibDataModule = this; }

TLibDataModule::~TLibDataModule() {
  if (LibDataModule == this) LibDataModule = nullptr;
}

void TLibDataModule::DataModuleCreate(TObject*) { FillImageLists(); }

// ---------------------------------------------------------------------------
// tables

void TLibDataModule::openTable() {
  // An alias table has to be active before its current row can name the data table. If it has no
  // row, or a row without a name, the data table is left as it was.
  libAliasTable->SetActive(true);
  if (!libAliasTable->FieldByName("tname")->AsString().empty()) {
    // The name of a table can only be changed while it is closed.
    libTable->Close();
    libTable->SetTableName(libAliasTable->FieldByName("tname")->AsString());
    libTable->Open();
  }
  memAliasTable->SetActive(true);
  storyAliasTable->SetActive(true);
  if (!storyAliasTable->FieldByName("tname")->AsString().empty()) {
    StoryTable->Close();
    StoryTable->SetTableName(storyAliasTable->FieldByName("tname")->AsString());
    StoryTable->Open();
  }
  storyAliasTable2->SetActive(true);
  if (!storyAliasTable2->FieldByName("tname")->AsString().empty()) {
    StoryTable2->Close();
    StoryTable2->SetTableName(storyAliasTable2->FieldByName("tname")->AsString());
    StoryTable2->Open();
  }
  NodeTypeTable->SetActive(true);
  CopyTreeTemp->SetActive(true);
  // Done last because GuardDisplayNames passes over a table that is not active and so has no
  // fields to guard.
  for (TDataSet* aliases : {static_cast<TDataSet*>(libAliasTable), static_cast<TDataSet*>(memAliasTable),
                            static_cast<TDataSet*>(storyAliasTable), static_cast<TDataSet*>(storyAliasTable2)})
    GuardDisplayNames(aliases);
}

// For names asked for in a dialog: the reason is shown and the caller just stops.
// DisplayNameValidate applies the same test to names typed into a field, where it has to raise.
bool TLibDataModule::CheckDisplayName(const AnsiString& Name) {
  AnsiString why;
  if (ValidStoryName(Name, why)) return true;
  ShowMessage(why);
  return false;
}

// The display name is kept in tsortid of the alias tables. A null or closed set, or one without
// that field, is passed over.
void TLibDataModule::GuardDisplayNames(TDataSet* Aliases) {
  if (TField* f = Aliases && Aliases->Active() ? Aliases->FindField("tsortid") : nullptr)
    f->OnValidate = TFieldNotifyEvent(this, &TLibDataModule::DisplayNameValidate);
}

void TLibDataModule::DisplayNameValidate(TField* Sender) {
  AnsiString why;
  // Raising inside a field's validation refuses the value, so a bad name never gets into the
  // record.
  if (!ValidStoryName(Sender->AsString(), why)) throw EDatabaseError(why);
}

// Writes the pending batch of these three tables only; one that is missing or closed is skipped.
void TLibDataModule::save() {
  for (TADOTable* t : {libTable, StoryTable, MemTable})
    if (t && t->Active()) t->UpdateBatch(arAll);
}

namespace {
// Each line: the story file, a tab, the text file that kept its texts (empty
// when none could). The installation's data folder keeps the notes; the
// user's data folder does when that one cannot.
AnsiString UserRescueFolder() { return GetUserDataDir() + "penvarro/"; }
// The order counts for writing, where the first list that can be saved takes the note. Reading
// goes through both, since either may hold notes from different runs.
std::vector<AnsiString> RescueNotes(const AnsiString& Root) {
  return {Root + "data/rescued.lst", UserRescueFolder() + "rescued.lst"};
}

// Writes Lines into File whole, or leaves no part of it.
bool SaveWhole(TStringList& Lines, const AnsiString& File) {
  // Failure comes back as false, not as an exception, so that a caller can go on to the next
  // folder. The folder is made first, as out or the user folder may not exist yet.
  try {
    ForceDirectories(ExtractFileDir(File));
    Lines.SaveToFile(File);
    return true;
  } catch (const Exception&) {
    DeleteFile(File);  // a part of it is no rescue (a full disk)
    return false;
  }
}
}  // namespace

// Tries one folder after another until the texts are saved whole, then notes where they went. The
// result is the file's path, or empty when no folder could take it; the note is written in that
// case too, so that the loss gets reported.
AnsiString TLibDataModule::KeepRescuedTexts(const AnsiString& Story, const AnsiString& Texts) {
  const AnsiString base = ChangeFileExt(ExtractFileName(Story), "") + A("-未存入的文字-") +
                          FormatDateTime("yyyymmdd-hhnnss", Now());
  // Nearest to the story first, the temporary folder last. Empty paths are dropped, and one that
  // occurs twice is tried once.
  std::vector<AnsiString> folders;
  for (const AnsiString& f :
       {ExtractFilePath(Story), Root + "out/", UserRescueFolder(), GetHomeDir(), GetTempDir()})
    if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  AnsiString kept;
  TStringList lines;
  lines.SetText(Texts);
  for (const AnsiString& folder : folders) {
    AnsiString file = folder + base + ".txt";
    // An earlier rescue is never overwritten: if the plain name is taken, "-2" is tried, then
    // "-3", until a name is free.
    for (int n = 2; FileExists(file); ++n) file = folder + base + "-" + IntToStr(n) + ".txt";
    if (SaveWhole(lines, file)) {
      kept = file;
      break;
    }
  }
  // the first note that takes the line keeps it
  for (const AnsiString& note : RescueNotes(Root)) {
    TStringList notes;
    // A list that exists but cannot be read is left as it is, and the note goes to the next one;
    // writing here would replace the older notes.
    try {
      if (FileExists(note)) notes.LoadFromFile(note);
    } catch (const Exception&) {
      continue;
    }
    notes.Add(Story + "\t" + kept);
    if (SaveWhole(notes, note)) break;
  }
  return kept;
}

// Gathers the notes of both lists into one message and shows nothing when there are none.
void TLibDataModule::TellRescuedTexts() {
  AnsiString text;
  bool anyKept = false;
  for (const AnsiString& note : RescueNotes(Root)) {
    if (!FileExists(note)) continue;
    TStringList lines;
    try {
      lines.LoadFromFile(note);
    } catch (const Exception&) {
      continue;
    }
    // Removed once its lines are in memory, so the same rescue is not reported at each later
    // start.
    DeleteFile(note);
    for (int i = 0; i < lines.Count(); ++i) {
      const AnsiString line = lines[i];
      const std::size_t tab = line.find('\t');
      // The tab parts the story from its text file. "a.mdb", a tab and nothing more means the
      // texts were lost; a line with no tab is no note and is skipped.
      if (tab == AnsiString::npos) continue;
      const AnsiString story = line.substr(0, tab), file = line.substr(tab + 1);
      if (file.empty()) {
        text += A("故事“") + story +
                A("”正在写的文字没能存进故事文件，也没能存进别的任何地方：故事所在的文件夹、out 文件夹、"
                  "用户数据文件夹、主文件夹和临时文件夹都写不进去（也许磁盘已满）。这些文字没有保存下来。\n");
      } else {
        anyKept = true;
        text += A("故事“") + story + A("”正在写的文字没能存进故事文件，已经存入“") + file + A("”。\n");
      }
    }
  }
  if (!text.empty())
    ShowMessage(A("上次 Penvarro 结束的时候：\n\n") + text +
                (anyKept ? A("\n请打开那个文本文件，把文字补回故事里。") : AnsiString()));
}

// Makes a table from the systable template together with its alias row and returns the table's
// name. TableOpertion must already have a connection or a connection string. If any step fails,
// the alias row is cancelled and the error goes on to the caller.
AnsiString TLibDataModule::CreateTable(TDataSet* AliasDataSet, const AnsiString& Prefix, const AnsiString& DisplayName) {
  AliasDataSet->Last();
  // The first guess is one above the id of the last alias row. With prefix "story", a last id of 4
  // and a story5 already there, the loop below settles on story6.
  int number = AliasDataSet->IsEmpty() ? 1 : AliasDataSet->FieldByName("tid")->AsInteger() + 1;
  // A table of that name may already be there (made by hand, or left when its
  // alias row went): take the next free number instead of failing.
  {
    // A connection of its own, without a login prompt, lists the tables; the block ends it before
    // the statements that change the database run.
    TADOConnection probe(nullptr);
    probe.LoginPrompt = false;
    probe.SetConnectionString(TableOpertion->Connection() ? TableOpertion->Connection()->ConnectionString()
                                                          : TableOpertion->ConnectionString());
    std::unique_ptr<TStringList> names = std::make_unique<TStringList>();
    probe.GetTableNames(names.get());
    while (names->IndexOf(Prefix + IntToStr(number)) >= 0) ++number;
  }
  const AnsiString name = Prefix + IntToStr(number);
  auto run = [this](const AnsiString& sql) {
    // The query object is shared, so it is closed and its old text cleared first; otherwise the
    // new statement would be added after the previous one.
    TableOpertion->Close();
    TableOpertion->SQL()->Clear();
    TableOpertion->SQL()->Add(sql);
    TableOpertion->ExecSQL();
    TableOpertion->Close();
  };
  // The alias row is filled first: a display name that does not fit its
  // field is refused before any table is made.
  AliasDataSet->Insert();
  try {
    AliasDataSet->Edit();
    AliasDataSet->FieldByName("tsortid")->SetAsString(DisplayName);
    AliasDataSet->FieldByName("tname")->SetAsString(name);
    AliasDataSet->FieldByName("tcurrentView")->SetAsInteger(0);
    // SELECT INTO copies the template's columns and rows. The second statement then makes tid
    // count up by itself, from 1 in steps of 1.
    run("SELECT * INTO " + name + " from  systable");
    run("Alter  TABLE " + name + "  Alter COLUMN tid AutoIncrement(1,1)");
    // Posted only after both statements have succeeded, so no stored alias row names a table that
    // could not be made.
    AliasDataSet->Post();
  } catch (...) {
    // Cancel is for a row still being edited; if the row has already left that state there is
    // nothing to take back.
    if (AliasDataSet->State() == dsInsert || AliasDataSet->State() == dsEdit) AliasDataSet->Cancel();
    throw;
  }
  return name;
}

// Looks the id up in a separate alias set, so the current row of libAliasTable, and with it the
// open table, does not move. No match gives an empty name.
AnsiString TLibDataModule::GetTableNameByID(const AnsiString& Id) {
  // A link that is not a number names no table; asking the filter with it
  // would raise on every click.
  AnsiString key = Trim(Id);
  // One leading sign is allowed: for "-12" the digits start at 1. A lone "-" or an empty text has
  // no digits and is turned away, and so is anything over 18 characters, which keeps the number
  // within 64 bits.
  std::size_t digits = key.size() > 0 && (key[0] == '-' || key[0] == '+') ? 1 : 0;
  if (digits == key.size() || key.size() > 18) return "";
  for (std::size_t i = digits; i < key.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return "";
  libAliasTableTemp->SetActive(true);
  // Only a sign and digits can get this far, so the filter text is always a plain comparison with
  // a number.
  libAliasTableTemp->SetFilter("tid=" + key);
  libAliasTableTemp->SetFiltered(true);
  if (libAliasTableTemp->IsEmpty()) return "";
  return libAliasTableTemp->FieldByName("tname")->AsString();
}

// ---------------------------------------------------------------------------
// start-up

void RegisterLibDataModule() {
  // The flag makes a second call harmless; the classes and handlers are entered once for the whole
  // run.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TLibDataModule::StaticClass()});
  RegisterHandlers<TLibDataModule>([](THandlerBuilder<TLibDataModule>& h) {
    using M = TLibDataModule;
    // Each name ties a component of the module's description to its pointer; an entry left out
    // would leave that pointer unset after loading.
    h.Field("LibConnection", &M::LibConnection);
    h.Field("TxtEditSearch", &M::TxtEditSearch);
    h.Field("TxtEditRegexSearch", &M::TxtEditRegexSearch);
    h.Field("TxtRules1", &M::TxtRules1);
    h.Field("TxtCompletionProposal1", &M::TxtCompletionProposal1);
    h.Field("TxtAutoCorrect1", &M::TxtAutoCorrect1);
    h.Field("TableOpertion", &M::TableOpertion);
    h.Field("LookAndFeelController", &M::LookAndFeelController);
    h.Field("ColorDialog", &M::ColorDialog);
    h.Field("DockingManager", &M::DockingManager);
    h.Field("MainFormImageList", &M::MainFormImageList);
    h.Field("ChildFormImageList", &M::ChildFormImageList);
    h.Field("chartImageList", &M::chartImageList);
    h.Field("sharpTypeImageList", &M::sharpTypeImageList);
    h.Field("IcoalignType", &M::IcoalignType);
    h.Field("ChildrenItemImageList", &M::ChildrenItemImageList);
    h.Field("libAliasTable", &M::libAliasTable);
    h.Field("libTable", &M::libTable);
    h.Field("storyAliasTable", &M::storyAliasTable);
    h.Field("StoryTable", &M::StoryTable);
    h.Field("storyAliasTable2", &M::storyAliasTable2);
    h.Field("StoryTable2", &M::StoryTable2);
    h.Field("memAliasTable", &M::memAliasTable);
    h.Field("MemTable", &M::MemTable);
    h.Field("MemTable2", &M::MemTable2);
    h.Field("MemTable3", &M::MemTable3);
    h.Field("libAliasTableTemp", &M::libAliasTableTemp);
    h.Field("NodeTypeTable", &M::NodeTypeTable);
    h.Field("SystemSetADOTable", &M::SystemSetADOTable);
    h.Field("CopyTreeTemp", &M::CopyTreeTemp);
    h.Field("TableList", &M::TableList);
    h.Field("TableForReplace", &M::TableForReplace);
    h.Field("libAliasDS", &M::libAliasDS);
    h.Field("libDS", &M::libDS);
    h.Field("ComomDS", &M::ComomDS);
    h.Field("storyAliasTableDS", &M::storyAliasTableDS);
    h.Field("StoryDS", &M::StoryDS);
    h.Field("storyAliasTable2DS", &M::storyAliasTable2DS);
    h.Field("StoryTable2DS", &M::StoryTable2DS);
    h.Field("memAliasTableDS", &M::memAliasTableDS);
    h.Field("MemTableDS", &M::MemTableDS);
    h.Field("MemTableDS2", &M::MemTableDS2);
    h.Field("MemTableDS3", &M::MemTableDS3);
    h.Field("NodeTypeDS", &M::NodeTypeDS);
    h.Field("SystemSetDS", &M::SystemSetDS);
    h.Field("CopyTreeTempDS", &M::CopyTreeTempDS);
    h.Field("TableForReplaceDS", &M::TableForReplaceDS);
    // Through this name the description's create event reaches the method that fills the image
    // lists.
    h.Handler("DataModuleCreate", &M::DataModuleCreate);
    h.Handler("TxtEditReplaceText", &M::TxtEditReplaceText);
  });
}
