// Seeded walks over a master/detail grid bound to data sets: books and their
// chapters (chapters from the whole table, or from a query read again for
// each book: by the seed's parity), multi-select on, driven by keys, clicks
// and the input method on the headless backend, with what code and another
// program do meanwhile: the books refreshed, a book expanded or collapsed,
// chapters added, books renamed. Dialogs are answered by a message-box
// procedure of the walk's own (a deletion confirmed 85% of the time, every
// other message OK and noted). After every step both tables are read back
// from the file and checked:
//   BOOK-GONE / CHAPTER-GONE  a row left the file that the user did not delete
//   CELL-CHANGED              a title or chapter name holds neither its first
//                             value, another program's, nor a text typed into it
//   NEW-ROW                   a row the walk did not make
//   PEER-CHANGE-LOST          a text typed over a title the grid still showed
//                             from before another program renamed the book
//                             replaced that program's title without a word
// and at a settle point (every 12-30 steps and at the end: the editors left,
// a click on a book, Ctrl+Home): TEXT-LOST, a text typed into a record still
// in the file that is not in the file while no message was shown since.
//
// The suite walks a fixed set of seeds. Longer runs (`make walk`) set
//   WALK_SEED      the first seed; episode i walks seed WALK_SEED + i
//   WALK_EPISODES  the number of episodes (default 1)
//   WALK_STEPS     the steps of an episode (default 160)
//   WALK_VERBOSE=1 every step printed as it runs
// A run from WALK_SEED walks both mixes of actions and both kinds of
// chapters (seed % 4). A finding fails the test with the episode's steps;
// WALK_SEED=S WALK_EPISODES=1 replays it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgridcells.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtableview.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/forms.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace dbwalk {

constexpr int kBooks = 40;

// 40 books with 1 to 3 chapters each, the chapters stored out of book order.
struct TWalkFile : TSqliteTestFile {
  TWalkFile() : TSqliteTestFile("pvdbwalk", "books.db") {
    Exec(
        "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
        "库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER);"
        "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER, 序号 INTEGER, 章名 TEXT(40));"
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kBooks) +
        ") INSERT INTO 书 SELECT i, '书' || i, substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
        "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
        "(i * 13) % 500, i % 3 = 0, 1 + (i * 17) % 20 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kBooks) +
        "), k(j) AS (VALUES (1), (2), (3)) INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' "
        "FROM n, k WHERE j <= 1 + i % 3 ORDER BY (i * 7919 + j * 104729) % 1009;"
        "COMMIT;");
  }
};

enum { bfId, bfTitle };

// The share of each action in a hundred, as the upper bounds of a draw from
// 0 to 99: moves, typing, deletes, the books refreshed from code, a book
// expanded or collapsed from code, a title held while another book's
// chapter is clicked, Right and Down into the chapters, then another
// program. Held and renames: the mix holds titles, lets another program
// rename books and deletes from an open editor.
struct TMix {
  const char* name;
  int move, type, del, refresh, expand, held, into;
  bool renames, deleteFromEditor;
};
constexpr TMix kKeysMix{"keys", 40, 62, 74, 82, 94, 94, 97, false, false};
constexpr TMix kHeldMix{"held titles", 34, 54, 66, 73, 83, 94, 95, true, true};

std::vector<std::string> g_messages;  // every message box shown, in order
std::mt19937* g_rng = nullptr;
int g_confirmOk = 0, g_confirmCancel = 0;
int WalkMessageBox(HWND, const AnsiString& Text, const AnsiString&, UINT Flags) {
  const std::string t = AnsiToUtf8(Text);
  g_messages.push_back(t);
  if ((Flags & 0xF) == MB_OKCANCEL && t.find("删除") != std::string::npos) {
    const bool ok = (*g_rng)() % 100 < 85;
    (ok ? g_confirmOk : g_confirmCancel)++;
    return ok ? IDOK : IDCANCEL;
  }
  if ((Flags & 0xF) == MB_YESNO || (Flags & 0xF) == MB_YESNOCANCEL) return IDYES;
  return IDOK;
}

using Rows = std::map<int, std::string>;
Rows Dump(const TWalkFile& F, const char* Sql) {
  Rows r;
  for (const auto& row : F.Query(Sql)) r[std::stoi(row[0])] = row[1];
  return r;
}

// the window that has the keyboard, as "class control-class 'name'" (or "none")
std::string FocusDesc() {
  HWND h = GetFocus();
  if (!h) return "none";
  std::string d = std::string(GetClassNameStr(h));
  if (TWinControl* c = FindControl(h)) d += std::string(" ") + std::string(c->ClassName()) + " '" + std::string(c->Name()) + "'";
  if (!IsWindowVisible(h)) d += " (hidden)";
  return d;
}

class DBMasterDetailWalk : public CtlTest {
 protected:
  std::unique_ptr<TWalkFile> Db;
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;

  struct Totals {
    int episodes = 0, findings = 0, typed = 0, written = 0, refused = 0, deletes = 0;
    long steps = 0;
  };

  void SetUp() override {
    CtlTest::SetUp();
    InitResources();
    InitDBGridUnits();
  }
  void TearDown() override {
    FinalizeDBGridUnits();
    CtlTest::TearDown();
  }
  static AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }
  TADOTable* Table(const char* Utf8Name) {
    auto* T = NewObject<TADOTable>(Form);
    T->SetConnection(Conn);
    T->SetTableName(A(Utf8Name));
    return T;
  }
  TuxGridDBTableView* NewView(const char* Name, TCustomADODataSet* DataSet) {
    auto* Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(DataSet);
    auto* V = NewObject<TuxGridDBTableView>(Form);
    V->SetName(Name);
    V->SetControl(Grid);
    V->OptionsView()->SetGroupByBox(false);
    DataSet->Open();
    V->DataController()->SetKeyFieldNames("id");
    V->DataController()->SetDataSource(Source);
    V->DataController()->CreateAllItems();
    V->OptionsSelection()->SetMultiSelect(true);
    V->OptionsBehavior()->SetImmediateEditor(false);
    return V;
  }
  void Build(bool Query) {
    Db = std::make_unique<TWalkFile>();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 900, 460);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    Books = NewView("tvBooks", Table("书"));
    Grid->RootLevel()->Add()->SetGridView(Books);
    if (Query) {
      auto* Q = NewObject<TADOQuery>(Form);
      Q->SetConnection(Conn);
      Q->SQL()->SetText(A("SELECT id, 书id AS 书号, 序号, 章名 FROM 章 WHERE 书id = :书号 ORDER BY 序号"));
      Q->Parameters()->ParamByName(A("书号"))->Value = 0;
      Chapters = NewView("tvChapters", Q);
      Chapters->DataController()->DataModeController()->SetDetailInSQLMode(true);
      Chapters->DataController()->SetDetailKeyFieldNames(A("书号"));
    } else {
      TADOTable* T = Table("章");
      T->SetIndexFieldNames(A("书id;序号"));
      Chapters = NewView("tvChapters", T);
      Chapters->DataController()->SetDetailKeyFieldNames(A("书id"));
    }
    Chapters->DataController()->SetMasterKeyFieldNames("id");
    Grid->RootLevel()->Items(0)->Add()->SetGridView(Chapters);
    Form->Show();
    Pump();
  }
  void Free() {
    delete Form;
    Form = nullptr;
    Pump();
    Db.reset();
  }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  TuxGridDBTableView* FocusedDB() { return dynamic_cast<TuxGridDBTableView*>(Grid->FocusedView()); }
  bool IsBooks(TuxGridDBTableView* V) { return V && V->DataController() == Books->DataController(); }
  int IdOfRecord(TuxGridDBTableView* V, int Rec) {
    if (!V || Rec < 0) return -1;
    TuxGridColumn* C = V->GetColumnByFieldName("id");
    if (!C) return -1;
    const Variant v = V->DataController()->GetValue(Rec, C->Index());
    return v.IsNull() ? -1 : v.AsInteger();
  }
  bool Editing(TuxGridDBTableView* V) {
    auto* C = V ? dynamic_cast<TuxGridTableController*>(V->Controller()) : nullptr;
    return C && C->EditingController() && C->EditingController()->IsEditing();
  }
  // One episode; returns the finding with the steps that led to it, or "".
  std::string Episode(unsigned Seed, const TMix& Mix, int StepsPer, bool Verbose, Totals& T);
  // Walks Seeds[i] with Mixes[i]; every finding fails the test.
  void Walk(const std::vector<std::pair<unsigned, const TMix*>>& Seeds) {
    const int stepsPer = std::getenv("WALK_STEPS") ? std::atoi(std::getenv("WALK_STEPS")) : 160;
    const bool verbose = std::getenv("WALK_VERBOSE") != nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    Totals t;
    g_confirmOk = g_confirmCancel = 0;
    for (const auto& [seed, mix] : Seeds) {
      const std::string finding = Episode(seed, *mix, stepsPer, verbose, t);
      ++t.episodes;
      std::printf("WALK seed %u (%s, %s chapters): %s\n", seed, mix->name, seed % 2 ? "query" : "table",
                  finding.empty() ? "clean" : "FINDING");
      std::fflush(stdout);
      if (!finding.empty()) {
        ++t.findings;
        ADD_FAILURE() << "seed " << seed << " (" << mix->name << "): " << finding;
      }
    }
    std::printf("WALK done: %d episodes, %ld steps, %d texts typed (%d seen in the file, %d refused with a message), "
                "%d deletes asked (%d OK, %d Cancel), %d findings, %.0f s\n",
                t.episodes, t.steps, t.typed, t.written, t.refused, t.deletes, g_confirmOk, g_confirmCancel, t.findings,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
};

std::string DBMasterDetailWalk::Episode(unsigned seed, const TMix& mix, int stepsPer, bool verbose, Totals& T) {
  std::mt19937 rng(seed);
  g_rng = &rng;
  g_messages.clear();
  SetMessageBoxProc(WalkMessageBox);
  const bool query = seed % 2;
  const int ep = T.episodes;
  Build(query);
  std::vector<std::string> log;
  auto L = [&](const std::string& s) {
    log.push_back(s);
    if (verbose) std::printf("  %s\n", s.c_str());
  };
  std::string found;
  auto Finding = [&](int step, const std::string& what) {
    if (!found.empty()) return;
    found = "step " + std::to_string(step) + " (" + (query ? "query" : "table") + " chapters): " + what + "\n";
    for (const auto& s : log) found += "    " + s + "\n";
  };
  const Rows books0 = Dump(*Db, "SELECT id, 标题 FROM 书"), chapters0 = Dump(*Db, "SELECT id, 章名 FROM 章");
  std::set<int> userDeletedBooks, userDeletedChapters, peerChapters;
  std::map<int, std::set<std::string>> typedTitles, typedNames;  // every text typed into the cell
  struct Pending {
    bool book;
    int id;
    std::string marker;
    size_t msgs;  // messages shown before it was typed
    int step;
  };
  std::vector<Pending> pending;  // the latest text typed into each cell, not yet seen in the file
  // Another program renames a book: until the grid shows that title (or the
  // books are read again) a text typed over it must not replace it unsaid.
  struct PeerTitle {
    std::string text;
    size_t msgs;
    int step;
  };
  std::map<int, PeerTitle> peerTitle;                  // book -> the other program's title not yet seen
  std::map<int, std::set<std::string>> peerTexts;      // every title another program gave a book
  std::map<int, std::set<std::string>> typedOverPeer;  // texts typed while that title was unseen
  auto shownTitle = [&](int rec) {
    if (rec < 0) return std::string();
    const Variant v = Books->DataController()->GetValue(rec, Books->Columns(bfTitle)->Index());
    return v.IsNull() ? std::string() : AnsiToUtf8(v.AsString());
  };
  auto noteTyping = [&](int id, const std::string& shown, const std::string& marker) {
    auto it = peerTitle.find(id);
    if (it == peerTitle.end()) return;
    if (shown == it->second.text)
      peerTitle.erase(it);
    else
      typedOverPeer[id].insert(marker);
  };
  Books->Site()->SetFocus();
  Books->DataController()->ChangeFocusedRowIndex(0);
  Books->Columns(bfTitle)->Focus();
  Pump();
  int nextSettle = 12 + int(rng() % 19);
  auto check = [&](int step) {
    const Rows b = Dump(*Db, "SELECT id, 标题 FROM 书"), c = Dump(*Db, "SELECT id, 章名 FROM 章");
    for (const auto& [id, t] : books0)
      if (!b.count(id) && !userDeletedBooks.count(id))
        Finding(step, "BOOK-GONE: book " + std::to_string(id) + " ('" + t + "') left the file; the user deleted no such book");
    for (const auto& [id, t] : chapters0)
      if (!c.count(id) && !userDeletedChapters.count(id))
        Finding(step, "CHAPTER-GONE: chapter " + std::to_string(id) + " ('" + t + "') left the file; the user did not delete it");
    for (int id : peerChapters)
      if (!c.count(id) && !userDeletedChapters.count(id))
        Finding(step, "CHAPTER-GONE: chapter " + std::to_string(id) + " (another program's) left the file");
    for (const auto& [id, t] : b) {
      if (!books0.count(id)) {
        Finding(step, "NEW-ROW: book " + std::to_string(id) + " '" + t + "'");
        continue;
      }
      if (t == books0.at(id)) continue;
      if (peerTexts.count(id) && peerTexts[id].count(t)) continue;
      if (auto pt = peerTitle.find(id); pt != peerTitle.end())
        for (const auto& m : typedOverPeer[id])
          if (t.find(m) != std::string::npos && g_messages.size() == pt->second.msgs)
            Finding(step, "PEER-CHANGE-LOST: another program renamed book " + std::to_string(id) + " to '" + pt->second.text +
                              "' at step " + std::to_string(pt->second.step) + "; the text typed over the old title, '" + t +
                              "', replaced it in the file with no message");
      bool ok = false;
      for (const auto& m : typedTitles[id]) ok = ok || t.find(m) != std::string::npos;
      if (!ok)
        Finding(step, "CELL-CHANGED: book " + std::to_string(id) + " title '" + books0.at(id) + "' -> '" + t +
                          "', no text typed into it is there");
    }
    for (const auto& [id, t] : c) {
      if (!chapters0.count(id) && !peerChapters.count(id)) {
        Finding(step, "NEW-ROW: chapter " + std::to_string(id) + " '" + t + "'");
        continue;
      }
      if (chapters0.count(id) && t == chapters0.at(id)) continue;
      if (peerChapters.count(id) && t == "外来") continue;
      bool ok = false;
      for (const auto& m : typedNames[id]) ok = ok || t.find(m) != std::string::npos;
      if (!ok) Finding(step, "CELL-CHANGED: chapter " + std::to_string(id) + " name -> '" + t + "', no text typed into it is there");
    }
    for (auto it = pending.begin(); it != pending.end();) {
      const Rows& r = it->book ? b : c;
      auto f = r.find(it->id);
      if (f != r.end() && f->second.find(it->marker) != std::string::npos) {
        ++T.written;
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  };
  auto settle = [&](int step) {
    L("settle: an open editor left by Down and Up; every chapters' view holding an edit focused, Down and Up; a click on a "
      "book's title, Ctrl+Home, Down, Ctrl+Home");
    if (TuxGridDBTableView* F0 = FocusedDB(); F0 && Editing(F0)) {
      Press(VK_DOWN);
      Press(VK_UP);
    }
    for (int r = 0; r < Books->DataController()->GetRowCount(); ++r) {
      const int rec = Books->DataController()->GetRowInfo(r).RecordIndex;
      if (rec < 0 || !Books->DataController()->GetDetailExpanded(rec)) continue;
      auto* D = dynamic_cast<TuxGridDBTableView*>(Books->DataController()->GetDetailDataController(rec, 0));
      if (D && D->DataController()->IsEditing()) {
        L("  chapters of book " + std::to_string(IdOfRecord(Books, rec)) + " hold an edit");
        D->Site()->SetFocus();
        Pump();
        Press(VK_DOWN);
        Press(VK_UP);
      }
    }
    {  // a click on the first book's title shown, as a user moves to the books
      const TPoint P = FindViewHit(
          Books,
          [this](TuxCustomGridHitTest* H) {
            auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
            return R && R->GridView == Books && R->Item == Books->Columns(bfTitle) && R->GridRecord() &&
                   !R->GridRecord()->IsNewItemRecord();
          },
          6);
      if (P.x >= 0)
        ClickScreenPoint(*hb, Books->Site()->ClientToScreen(P));
      else
        Books->Site()->SetFocus();
      Pump();
    }
    Press(VK_HOME, HeadlessBackend::Ctrl);
    Press(VK_DOWN);
    Press(VK_HOME, HeadlessBackend::Ctrl);
    check(step);
    const Rows b = Dump(*Db, "SELECT id, 标题 FROM 书"), c = Dump(*Db, "SELECT id, 章名 FROM 章");
    for (auto it = pending.begin(); it != pending.end();) {
      const Rows& r = it->book ? b : c;
      if (!r.count(it->id)) {  // the record went (deleted by the user)
        it = pending.erase(it);
        continue;
      }
      if (g_messages.size() > it->msgs) {
        ++T.refused;
        L("  text '" + it->marker + "' not written, a message was shown: " + g_messages.back());
        it = pending.erase(it);
        continue;
      }
      Finding(step, std::string("TEXT-LOST: '") + it->marker + "' typed at step " + std::to_string(it->step) + " into " +
                        (it->book ? "book " : "chapter ") + std::to_string(it->id) + " is not in the file (it holds '" +
                        r.at(it->id) + "'), no message shown");
      it = pending.erase(it);
    }
  };
  // a text typed into the focused record's title or chapter name: F2 (when no
  // editor is open), Home, Shift+End, the text committed through the input
  // method and held there
  auto type = [&](TuxGridDBTableView* V, bool book, int id, int step, const std::string& marker, size_t msgs) {
    if (!Editing(V)) Press(VK_F2);
    Press(VK_HOME);
    Press(VK_END, HeadlessBackend::Shift);
    hb->CommitText(marker);
    Pump();
    ++T.typed;
    (book ? typedTitles : typedNames)[id].insert(marker);
    for (auto it = pending.begin(); it != pending.end();)
      if (it->book == book && it->id == id)
        it = pending.erase(it);
      else
        ++it;
    pending.push_back({book, id, marker, msgs, step});
  };
  auto markerOf = [&](const char* prefix, int step) {
    return std::string(prefix) + std::to_string(ep % 10) + char('a' + step / 26 % 26) + char('a' + step % 26);
  };
  int step = 0;
  for (; step < stepsPer && found.empty(); ++step) {
    ++T.steps;
    const int r = int(rng() % 100);
    TuxGridDBTableView* V = FocusedDB();
    std::string what;
    try {
      if (r < mix.move) {
        static const struct {
          unsigned key, mods;
          const char* name;
        } moves[] = {{VK_UP, 0, "Up"},
                     {VK_DOWN, 0, "Down"},
                     {VK_DOWN, 0, "Down"},
                     {VK_LEFT, 0, "Left"},
                     {VK_RIGHT, 0, "Right"},
                     {VK_TAB, 0, "Tab"},
                     {VK_TAB, HeadlessBackend::Shift, "Shift+Tab"},
                     {VK_HOME, 0, "Home"},
                     {VK_END, 0, "End"},
                     {VK_NEXT, 0, "PgDn"},
                     {VK_HOME, HeadlessBackend::Ctrl, "Ctrl+Home"},
                     {VK_DOWN, HeadlessBackend::Shift, "Shift+Down"},
                     {VK_UP, HeadlessBackend::Shift, "Shift+Up"},
                     {VK_DOWN, HeadlessBackend::Shift, "Shift+Down"},
                     {VK_RETURN, 0, "Enter"}};
        const auto& m = moves[rng() % (sizeof moves / sizeof moves[0])];
        what = m.name;
        Press(m.key, m.mods);
      } else if (r < mix.type) {
        if (!V) {
          what = "type: no view focused";
        } else {
          const bool book = IsBooks(V);
          TuxGridColumn* col = book ? V->Columns(bfTitle) : V->GetColumnByFieldName(A("章名"));
          const int rec = V->DataController()->GetFocusedRecordIndex();
          const int id = IdOfRecord(V, rec);
          if (!col || id < 0) {
            what = "type: no record focused";
          } else {
            col->Focus();  // the column of the same record (an open editor moves with it)
            Pump();
            V = FocusedDB();  // views may be made anew by anything the focus change wrote
            if (!V || IsBooks(V) != book || IdOfRecord(V, V->DataController()->GetFocusedRecordIndex()) != id ||
                static_cast<TuxGridTableController*>(V->Controller())->FocusedItem() !=
                    (book ? V->Columns(bfTitle) : V->GetColumnByFieldName(A("章名")))) {
              what = "type: the focus moved when the column was focused";
            } else {
              const std::string shown = book ? shownTitle(rec) : std::string();
              const std::string marker = markerOf(book ? "改" : "续", step);
              type(V, book, id, step, marker, g_messages.size());
              if (book) noteTyping(id, shown, marker);
              V = FocusedDB();
              what = std::string("type '") + marker + "' into " + (book ? "book " : "chapter ") + std::to_string(id) +
                     (V && Editing(V) ? " (editor open)" : " (no editor; the keyboard: " + FocusDesc() + ")");
            }
          }
        }
      } else if (r < mix.del) {  // Delete or Ctrl+Delete
        // now and then Ctrl+Delete straight from an open editor, its text not posted first
        const bool fromEditor = mix.deleteFromEditor && V && Editing(V) && rng() % 3 == 0;
        if (V && Editing(V) && !fromEditor) Press(VK_RETURN);
        V = FocusedDB();
        if (!V) {
          what = "delete: no view focused";
        } else {
          const bool book = IsBooks(V);
          TuxCustomDataController* DC = V->DataController();
          // what the grid deletes: the selection when it holds more than the
          // focused row, else the focused record
          std::set<int> ids;
          const int selected = DC->GetSelectedCount();
          const bool several = selected > 0 && (selected > 1 || DC->GetSelectedRowIndex(0) != DC->GetFocusedRowIndex());
          if (several) {
            for (int i = 0; i < selected; ++i) {
              const int row = DC->GetSelectedRowIndex(i);
              if (row >= 0) ids.insert(IdOfRecord(V, DC->GetRowInfo(row).RecordIndex));
            }
          } else {
            ids.insert(IdOfRecord(V, DC->GetFocusedRecordIndex()));
          }
          ids.erase(-1);
          if (book && rng() % 4) {  // books are deleted rarely: the walk is about chapters
            what = "delete in the books: skipped";
          } else {
            const unsigned mods = (rng() % 2 || fromEditor) ? HeadlessBackend::Ctrl : 0;
            const size_t m0 = g_messages.size();
            const int ok0 = g_confirmOk;
            ++T.deletes;
            Press(VK_DELETE, mods);
            const bool confirmed = g_confirmOk > ok0;
            std::string s;
            for (int id : ids) s += " " + std::to_string(id);
            if (confirmed)
              for (int id : ids) (book ? userDeletedBooks : userDeletedChapters).insert(id);
            what = std::string(mods ? "Ctrl+Delete" : "Delete") + (fromEditor ? " from an open editor" : "") + " in the " +
                   (book ? "books" : "chapters") + ", selection/focus:" + s +
                   (g_messages.size() > m0 ? std::string(", asked: ") + (confirmed ? "OK" : "Cancel") : ", nothing asked");
          }
        }
      } else if (r < mix.refresh) {
        what = "books' data set refreshed from code";
        Books->DataController()->GetDataSet()->Refresh();
        Pump();
        peerTitle.clear();
      } else if (r < mix.expand) {  // a book collapsed or expanded from code, the focused one now and then
        const int n = Books->DataController()->GetRowCount();
        const int row = int(rng() % std::max(1, std::min(n, 12)));
        int rec = Books->DataController()->GetRowInfo(row).RecordIndex;
        if (rng() % 3 == 0) rec = Books->DataController()->GetFocusedRecordIndex();
        if (rec >= 0) {
          const bool ex = Books->DataController()->GetDetailExpanded(rec);
          what = std::string(ex ? "collapse" : "expand") + " book " + std::to_string(IdOfRecord(Books, rec)) + " from code";
          Books->DataController()->ChangeDetailExpanding(rec, !ex);
          Pump();
        } else {
          what = "collapse: no record";
        }
      } else if (r < mix.held) {  // a book's title typed and held, then a click into another book's chapters
        TuxGridDBTableView* B = FocusedDB();
        if (!B || !IsBooks(B)) {
          Books->Site()->SetFocus();
          Pump();
          B = FocusedDB();
        }
        const int brec = Books->DataController()->GetFocusedRecordIndex();
        const int bid = IdOfRecord(Books, brec);
        if (!B || !IsBooks(B) || bid < 0) {
          what = "held title: no book focused";
        } else {
          Books->Columns(bfTitle)->Focus();
          Pump();
          const std::string shown = shownTitle(brec);
          const std::string marker = markerOf("握", step);
          type(Books, true, bid, step, marker, g_messages.size());
          noteTyping(bid, shown, marker);
          what = "held title '" + marker + "' in book " + std::to_string(bid) + (Editing(Books) ? " (editor open)" : " (no editor)");
          std::vector<int> others;  // another expanded book (one expanded from code when none is)
          for (int row = 0; row < Books->DataController()->GetRowCount(); ++row) {
            const int rec = Books->DataController()->GetRowInfo(row).RecordIndex;
            if (rec >= 0 && rec != brec && Books->DataController()->GetDetailExpanded(rec)) others.push_back(rec);
          }
          if (others.empty()) {
            const int n = Books->DataController()->GetRowCount();
            const int row = int(rng() % std::max(1, std::min(n, 8)));
            const int rec = Books->DataController()->GetRowInfo(row).RecordIndex;
            if (rec >= 0 && rec != brec) {
              what += ", book " + std::to_string(IdOfRecord(Books, rec)) + " expanded from code";
              Books->DataController()->ChangeDetailExpanding(rec, true);
              Pump();
              others.push_back(rec);
            }
          }
          TuxGridDBTableView* D = nullptr;
          int orec = -1;
          if (!others.empty()) {
            orec = others[rng() % others.size()];
            if (Books->DataController()->GetDetailExpanded(orec))
              D = dynamic_cast<TuxGridDBTableView*>(Books->DataController()->GetDetailDataController(orec, 0));
          }
          if (!D) {
            what += ", no other book's chapters shown";
          } else {
            TuxGridColumn* nameCol = D->GetColumnByFieldName(A("章名"));
            const int want = int(rng() % 3);
            int seen = 0, cid = -1;
            const TPoint P = FindViewHit(
                D,
                [&](TuxCustomGridHitTest* H) {
                  auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
                  if (!(R && R->GridView == D && R->Item == nameCol && R->GridRecord() && !R->GridRecord()->IsNewItemRecord()))
                    return false;
                  if (seen++ < want * 4) return false;  // a few points down: another chapter now and then
                  cid = IdOfRecord(D, R->GridRecord()->RecordIndex());
                  return true;
                },
                4);
            if (P.x < 0) {
              what += ", book " + std::to_string(IdOfRecord(Books, orec)) + "'s chapters have no name cell in sight";
            } else {
              ClickScreenPoint(*hb, D->Site()->ClientToScreen(P));
              Pump();
              TuxGridDBTableView* F = FocusedDB();
              const int fid = F && !IsBooks(F) ? IdOfRecord(F, F->DataController()->GetFocusedRecordIndex()) : -1;
              what += ", click on chapter " + std::to_string(cid) + " of book " + std::to_string(IdOfRecord(Books, orec)) +
                      ": focus " + (F ? (IsBooks(F) ? "books" : "chapter " + std::to_string(fid)) : "none");
            }
          }
        }
      } else if (r < mix.into) {
        what = "Right then Down (into the chapters)";
        Press(VK_RIGHT);
        Press(VK_DOWN);
      } else if (mix.renames && rng() % 2) {  // another program renames a book, the focused one half the time
        int book = 1 + int(rng() % 12);
        if (rng() % 2) {
          const int fid = IdOfRecord(Books, Books->DataController()->GetFocusedRecordIndex());
          if (fid > 0) book = fid;
        }
        const std::string title = "他改" + std::to_string(step);
        Db->Exec("UPDATE 书 SET 标题 = '" + title + "' WHERE id = " + std::to_string(book));
        if (!Db->Query("SELECT id FROM 书 WHERE id = " + std::to_string(book)).empty()) {
          peerTitle[book] = {title, g_messages.size(), step};
          peerTexts[book].insert(title);
          typedOverPeer[book].clear();
        }
        what = "another program renames book " + std::to_string(book) + " to '" + title + "'";
      } else {  // another program adds a chapter
        const int book = 1 + int(rng() % 12);
        Db->Exec("INSERT INTO 章 (书id, 序号, 章名) VALUES (" + std::to_string(book) + ", 9, '外来')");
        const auto last = Db->Query("SELECT max(id) FROM 章");
        peerChapters.insert(std::stoi(last[0][0]));
        what = "another program adds chapter " + last[0][0] + " to book " + std::to_string(book);
      }
    } catch (const std::exception& e) {
      what += std::string(" -> exception to the caller: ") + AnsiToUtf8(e.what());
      g_messages.push_back(std::string("(exception) ") + AnsiToUtf8(e.what()));
    }
    TuxGridDBTableView* F = FocusedDB();
    L("step " + std::to_string(step) + ": " + what + " | focus " + (F ? (IsBooks(F) ? "books" : "chapters") : "none") +
      (F && Editing(F) ? " editing" : "") + (g_messages.empty() ? "" : " | last message: " + g_messages.back().substr(0, 80)));
    check(step);
    if (found.empty() && step >= nextSettle) {
      settle(step);
      nextSettle = step + 12 + int(rng() % 19);
    }
  }
  if (found.empty()) settle(step);
  Free();
  SetMessageBoxProc(nullptr);
  return found;
}

// Seeds that once found text written into another book's chapter and keys
// that reached no editor after an expansion or a refresh from code, with a
// plain one; table and query chapters. With WALK_SEED set, the seeds from
// there on instead, in both mixes.
TEST_F(DBMasterDetailWalk, TypedTextLandsInTheFocusedRecordOrIsRefusedAloud) {
  std::vector<std::pair<unsigned, const TMix*>> seeds;
  if (const char* s = std::getenv("WALK_SEED")) {
    const unsigned seed0 = unsigned(std::strtoul(s, nullptr, 10));
    const int episodes = std::getenv("WALK_EPISODES") ? std::atoi(std::getenv("WALK_EPISODES")) : 1;
    for (int i = 0; i < episodes; ++i) {
      const unsigned seed = seed0 + unsigned(i);
      seeds.push_back({seed, seed % 4 < 2 ? &kKeysMix : &kHeldMix});
    }
  } else {
    for (unsigned seed : {9524u, 9336u, 9496u, 7u}) seeds.push_back({seed, &kKeysMix});
  }
  Walk(seeds);
}

// Titles held while another book's chapter is clicked and another program
// renames books: seeds that once found a chapter written after a held title
// was refused and typing lost after Tab out of a chapter's editor.
TEST_F(DBMasterDetailWalk, TypedTextLandsInTheFocusedRecordOrIsRefusedAloudWhileTitlesAreHeld) {
  if (std::getenv("WALK_SEED")) GTEST_SKIP() << "the seeds from WALK_SEED walk both mixes in the other walk";
  std::vector<std::pair<unsigned, const TMix*>> seeds;
  for (unsigned seed : {50066u, 50031u, 50150u, 30261u}) seeds.push_back({seed, &kHeldMix});
  Walk(seeds);
}

}  // namespace dbwalk
