// The desktop walk's oracles over a data-entry form (formrecords.h).
#include "explore/formrecords.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "explore/explorer.h"

namespace {

// Wraps a name for use in SQL text, since a table name can't be bound as a parameter. Inner quotes
// are doubled, so a"b becomes "a""b".
std::string Quoted(const std::string& Name) {
  std::string R = "\"";
  for (char C : Name) R += C == '"' ? std::string("\"\"") : std::string(1, C);
  return R + "\"";
}

// The whole numbers written in S, in order.
std::vector<long long> Numbers(const std::string& S) {
  // Only runs of digits count and a hyphen is just a separator: "2024-03-05" gives 2024, 3 and 5,
  // not negative numbers.
  std::vector<long long> R;
  for (std::size_t I = 0; I < S.size();) {
    if (S[I] < '0' || S[I] > '9') {
      ++I;
      continue;
    }
    std::size_t E = I;
    while (E < S.size() && S[E] >= '0' && S[E] <= '9') ++E;
    R.push_back(std::atoll(S.substr(I, E - I).c_str()));
    I = E;
  }
  return R;
}

// An amount as a currency cell writes it ("￥1,234.50", "-12.5", "(￥3.00)"),
// in hundredths; false when it holds no number.
bool Cents(const std::string& S, long long& Out) {
  // Grouping commas and the bytes of the currency sign match neither test and drop out. "(￥3.00)"
  // leaves "3.00" with Negative set by the bracket, so Out is -300.
  std::string N;
  bool Negative = false;
  for (char C : S) {
    if ((C >= '0' && C <= '9') || C == '.') N += C;
    else if (C == '-' || C == '(') Negative = true;
  }
  if (N.empty()) return false;
  // Rounding matters because 19.99 * 100 is slightly under 1999 in binary and a plain cast would
  // give 1998.
  Out = std::llround(std::strtod(N.c_str(), nullptr) * 100) * (Negative ? -1 : 1);
  return true;
}

// Takes the spellings of both the cell and the file. Everything else counts as unchecked, so an
// empty value and "0" agree.
bool Checked(const std::string& S) {
  return S == "1" || S == "-1" || S == "True" || S == "true" || S == "TRUE" || S == "Checked" || S == "是";
}

// Whether a cell's text shows the file's value, as its kind of column shows it.
bool Shows(const std::string& Kind, const std::string& Text, const std::string& Value, const TExpFileTables& File) {
  if (Kind == "date") {
    const std::vector<long long> A = Numbers(Text), B = Numbers(Value);
    // With no full date on one side the texts must be identical: two blanks agree, a blank and a
    // date do not.
    if (A.size() < 3 || B.size() < 3) return Text == Value;
    // Numbers after the third are ignored, so "2024/3/5" matches "2024-03-05 00:00:00".
    return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
  }
  if (Kind == "currency") {
    long long A = 0, B = 0;
    const bool HasA = Cents(Text, A), HasB = Cents(Value, B);
    // A blank cell matches an empty value but not "0": both amounts are 0 then, yet only one side
    // holds a number.
    return HasA == HasB && A == B;
  }
  if (Kind == "check") return Checked(Text) == Checked(Value);
  if (Kind.rfind("lookup/", 0) == 0) {
    // lookup/TABLE/KEY/FIELD: the field of the list's row whose key the cell holds
    const std::size_t A = Kind.find('/', 7), B = A == std::string::npos ? A : Kind.find('/', A + 1);
    // A kind without all three parts can't be looked up, and its cell passes unchecked.
    if (B == std::string::npos) return true;
    const auto List = File.find(Kind.substr(7, A - 7));
    if (List == File.end() || Value.empty()) return Text.empty();
    // For "lookup/Press/id/name", A is 12 and B is 15, which gives the table "Press", the key "id"
    // and the field "name".
    const std::string Key = Kind.substr(A + 1, B - A - 1), Field = Kind.substr(B + 1);
    // A scan rather than a find by key, because the map is keyed by "id" and Key may name another
    // column. The first matching row decides; with none, the cell must be blank.
    for (const auto& [Id, Row] : List->second) {
      const auto K = Row.find(Key), F = Row.find(Field);
      if (K != Row.end() && F != Row.end() && K->second == Value) return Text == F->second;
    }
    return Text.empty();
  }
  return Text == Value;
}

// Keeps messages short: eight keys come out as the first six and " …". The set sorts as text, so
// "10" comes before "2".
std::string Listed(const std::set<std::string>& Keys) {
  std::string R;
  int N = 0;
  for (const std::string& K : Keys) {
    if (++N > 6) return R + " …";
    R += (R.empty() ? "" : ", ") + K;
  }
  return R;
}

}  // namespace

// Out is emptied first and filled table by table, so after a false return it may hold part of the
// file and should not be compared.
bool ExpReadFileTables(const std::string& File, TExpFileTables& Out, std::string* Why) {
  Out.clear();
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite normally gives a handle even when opening fails; the message is read from it before
    // it is closed.
    if (Why) *Why = sqlite3_errmsg(Db);
    sqlite3_close(Db);
    return false;
  }
  // The walked program may be writing at this moment, so a lock is waited on for up to five
  // seconds before it counts as a failure.
  sqlite3_busy_timeout(Db, 5000);
  // One transaction spans all the SELECTs, so every table is read from the same state of the file
  // even if the program commits between two of them.
  bool Ok = sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::vector<std::string> Tables;
  sqlite3_stmt* S = nullptr;
  if (Ok && sqlite3_prepare_v2(Db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &S, nullptr) == SQLITE_OK) {
    while (sqlite3_step(S) == SQLITE_ROW) Tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(S, 0)));
  } else {
    Ok = false;
  }
  sqlite3_finalize(S);
  for (const std::string& T : Tables) {
    if (!Ok) break;
    if (sqlite3_prepare_v2(Db, ("SELECT * FROM " + Quoted(T)).c_str(), -1, &S, nullptr) != SQLITE_OK) {
      Ok = false;
      break;
    }
    const int N = sqlite3_column_count(S);
    int Key = -1;
    for (int C = 0; C < N; ++C)
      if (std::string(sqlite3_column_name(S, C)) == "id") Key = C;
    // Stays SQLITE_DONE for a table without an "id" column, whose statement is never stepped; such
    // a table is left out of Out and is no error.
    int Step = SQLITE_DONE;
    while (Key >= 0 && (Step = sqlite3_step(S)) == SQLITE_ROW) {
      std::map<std::string, std::string> Row;
      for (int C = 0; C < N; ++C) {
        const unsigned char* V = sqlite3_column_text(S, C);
        Row[sqlite3_column_name(S, C)] = V ? reinterpret_cast<const char*>(V) : "";
      }
      // The key is copied before Row is moved into the map. Key >= 0 ensures that the column is
      // there.
      const std::string Id = Row["id"];
      Out[T][Id] = std::move(Row);
    }
    // Stepping that stopped for another reason than the end of the rows left the table incomplete.
    if (Key >= 0 && Step != SQLITE_DONE) Ok = false;
    if (Key >= 0) Out[T];  // an empty table is a table too
    sqlite3_finalize(S);
  }
  // Read before the COMMIT below, which would replace the connection's last error.
  if (!Ok && Why) *Why = sqlite3_errmsg(Db);
  sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
  return Ok;
}

// Reads lines tagged "v" (a level), "c" (its columns) and "r" (a record). "c" and "r" belong to
// the latest "v" and are ignored before the first one.
std::vector<TExpShownLevel> ExpParseShownLevels(const std::vector<std::string>& Lines) {
  std::vector<TExpShownLevel> R;
  for (const std::string& Line : Lines) {
    std::istringstream In(Line);
    std::string Tag;
    In >> Tag;
    std::vector<std::string> W;
    // Unescaped only after the split at blanks, so a text with an escaped blank stays one word.
    for (std::string S; In >> S;) W.push_back(ExpUnescape(S));
    if (Tag == "v" && W.size() >= 5) {
      TExpShownLevel L;
      L.Table = W[0];
      L.MasterField = W[1];
      L.Master = W[2];
      L.Filtered = W[3] == "1";
      L.Editing = W[4];
      R.push_back(L);
    } else if (Tag == "c" && !R.empty()) {
      for (const std::string& C : W) {
        const std::size_t Colon = C.find(':');
        // "Price:currency" gives the pair Price and currency; a bare "Title" gets the kind text.
        R.back().Columns.push_back({C.substr(0, Colon), Colon == std::string::npos ? "text" : C.substr(Colon + 1)});
      }
    } else if (Tag == "r" && !R.empty() && !W.empty()) {
      // The first word is the record's key, the others its cells in the order of the columns.
      R.back().Rows.push_back({W[0], std::vector<std::string>(W.begin() + 1, W.end())});
    }
  }
  return R;
}

std::vector<std::string> ExpShownUnlikeFile(const std::vector<TExpShownLevel>& Levels, const TExpFileTables& File) {
  std::vector<std::string> Out;
  for (const TExpShownLevel& L : Levels) {
    const std::string Where = L.Table + (L.MasterField == "-" ? "" : " under " + L.MasterField + " " + L.Master);
    const auto T = File.find(L.Table);
    if (T == File.end()) {
      Out.push_back(Where + ": the file has no such table");
      continue;
    }
    std::set<std::string> Held, Shown;
    for (const auto& [Id, Row] : T->second) {
      const auto M = Row.find(L.MasterField);
      // At the top level every row of the table belongs; below it, only rows whose master column
      // holds the master's key.
      if (L.MasterField == "-" || (M != Row.end() && M->second == L.Master)) Held.insert(Id);
    }
    for (const auto& [Id, Texts] : L.Rows)
      if (Id != "new") Shown.insert(Id);
    std::set<std::string> Missing, Extra;
    // A filter excuses records that are missing, never records that the file doesn't hold.
    for (const std::string& Id : Held)
      if (!Shown.count(Id) && !L.Filtered) Missing.insert(Id);
    for (const std::string& Id : Shown)
      if (!Held.count(Id)) Extra.insert(Id);
    if (!Missing.empty() || !Extra.empty())
      Out.push_back(Where + ": shows " + std::to_string(L.Rows.size()) + " records where the file holds " +
                    std::to_string(Held.size()) + (Missing.empty() ? "" : " (not shown: " + Listed(Missing) + ")") +
                    (Extra.empty() ? "" : " (not in the file: " + Listed(Extra) + ")"));
    for (const auto& [Id, Texts] : L.Rows) {
      // The edited record may differ from the file until it is saved. Records not in Held were
      // reported above or are "new", and at() below relies on this check.
      if (Id == L.Editing || !Held.count(Id)) continue;
      const std::map<std::string, std::string>& Row = T->second.at(Id);
      for (std::size_t C = 0; C < L.Columns.size() && C < Texts.size(); ++C) {
        const auto V = Row.find(L.Columns[C].first);
        // A column that the table itself doesn't have can't be compared and is passed over.
        if (V == Row.end() || Shows(L.Columns[C].second, Texts[C], V->second, File)) continue;
        Out.push_back(Where + ": record " + Id + " shows " + L.Columns[C].first + " \"" + Texts[C] +
                      "\" where the file holds \"" + V->second + "\"");
      }
    }
  }
  return Out;
}

void TExpTypedTexts::Start(const TExpFileTables& File) {
  FTyped.clear();
  FHeld.clear();
  FLast = File;
  // Each value ends in a line break, which no word contains, so a word can't be found across two
  // neighbouring values.
  for (const auto& [Table, Rows] : File)
    for (const auto& [Id, Row] : Rows)
      for (const auto& [Column, Value] : Row) FHeld[Table + "/" + Id + "/" + Column] = Value + "\n";
}

std::vector<std::string> TExpTypedTexts::Words(const std::string& Text) {
  std::vector<std::string> R;
  for (std::size_t I = 0; I < Text.size();) {
    // Bytes from 0x80 up are parts of multi-byte UTF-8 characters, so a run of them is taken
    // whole, without a break inside a character.
    const bool Wide = static_cast<unsigned char>(Text[I]) >= 0x80;
    const bool Alnum = std::isalnum(static_cast<unsigned char>(Text[I])) != 0;
    if (!Wide && !Alnum) {
      ++I;
      continue;
    }
    std::size_t E = I;
    bool Letter = Wide;
    while (E < Text.size() && (static_cast<unsigned char>(Text[E]) >= 0x80) == Wide &&
           (Wide || std::isalnum(static_cast<unsigned char>(Text[E])))) {
      Letter = Letter || std::isalpha(static_cast<unsigned char>(Text[E]));
      ++E;
    }
    // "ab12 7 中文x" gives "ab12" and "中文": "7" has no letter and "x" is too short.
    if (Letter && (Wide || E - I >= 2)) R.push_back(Text.substr(I, E - I));
    I = E;
  }
  return R;
}

void TExpTypedTexts::Typed(const std::string& Record, const std::string& Text) {
  // A word typed for several records is kept with each of them and accepted in any.
  for (const std::string& W : Words(Text)) FTyped[W].insert(Record);
}

std::vector<std::string> TExpTypedTexts::Check(const TExpFileTables& File) {
  std::vector<std::string> Out;
  for (const auto& [Table, Rows] : File) {
    const auto Before = FLast.find(Table);
    for (const auto& [Id, Row] : Rows) {
      // A row that the last reading didn't have; it may take words typed for "TABLE/new", whose
      // key wasn't known while typing.
      const bool New = Before == FLast.end() || !Before->second.count(Id);
      for (const auto& [Column, Value] : Row) {
        if (!New) {
          const auto& Old = Before->second.at(Id);
          const auto O = Old.find(Column);
          if (O != Old.end() && O->second == Value) continue;
        }
        std::string& Held = FHeld[Table + "/" + Id + "/" + Column];
        for (const auto& [Word, Records] : FTyped) {
          // A word counts as gained only if the cell never held it before, so a value that returns
          // after an undo is not reported.
          if (Value.find(Word) == std::string::npos || Held.find(Word) != std::string::npos) continue;
          if (Records.count(Table + "/" + Id) || (New && Records.count(Table + "/new"))) continue;
          Out.push_back("\"" + Word + "\" typed for " + Listed(Records) + " is in " + Table + " " + Id + "'s " + Column +
                        ": \"" + Value + "\"");
        }
        // Added after the words are checked, or each would be found in Held at once. It also keeps
        // a reported word from being reported again for this cell.
        Held += Value + "\n";
      }
    }
  }
  // The next call compares with this reading, so only cells changed since then are looked at.
  FLast = File;
  return Out;
}
