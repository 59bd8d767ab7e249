// The desktop walk's oracles over a data-entry form (the book form,
// explore/bookform): what the form shows of the file's tables equals what the
// file holds, and no text typed lands in another record than the one it was
// typed for.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// A file's tables as read: table -> key ("id") -> column -> value (as SQLite
// gives it in text; a NULL is empty).
using TExpFileRows = std::map<std::string, std::map<std::string, std::string>>;
using TExpFileTables = std::map<std::string, TExpFileRows>;

// Every table of the SQLite file with a column "id"; false when it could not be read.
bool ExpReadFileTables(const std::string& File, TExpFileTables& Out, std::string* Why = nullptr);

// One level of records a grid shows (the form's probe, "rows"): the table, the
// column that ties its rows to the master record and that record's key ("-"
// at the top), whether a filter hides records, the key of the record being
// edited ("new" while one is inserted, "-"), the columns (field and how it
// shows its value: text, date, currency, check, lookup/TABLE/KEY/FIELD) and
// the records with their cells' texts.
struct TExpShownLevel {
  std::string Table, MasterField, Master, Editing;
  bool Filtered = false;
  std::vector<std::pair<std::string, std::string>> Columns;
  std::vector<std::pair<std::string, std::vector<std::string>>> Rows;
};
std::vector<TExpShownLevel> ExpParseShownLevels(const std::vector<std::string>& Lines);

// Where the levels shown differ from the file: a level that shows other
// records than the file holds for it (only fewer while a filter is on), or a
// cell that shows another value. The record being edited is left out.
std::vector<std::string> ExpShownUnlikeFile(const std::vector<TExpShownLevel>& Levels, const TExpFileTables& File);

// The texts typed into the form, each with the records that had the keyboard
// when it was typed ("TABLE/KEY", "TABLE/new" for a record being inserted, "-"
// for none), and the values every cell of the file has held.
class TExpTypedTexts {
 public:
  // The file as the walk begins.
  void Start(const TExpFileTables& File);
  // Text typed (or pasted, or committed by the input method) while Record
  // had the keyboard; its words count (two letters or digits and more with a
  // letter, or a run of other characters).
  void Typed(const std::string& Record, const std::string& Text);
  // The file now: each cell that gained a word typed only for other records
  // (a new row may take what was typed for a new record of its table).
  std::vector<std::string> Check(const TExpFileTables& File);
  static std::vector<std::string> Words(const std::string& Text);

 private:
  std::map<std::string, std::set<std::string>> FTyped;  // word -> records
  std::map<std::string, std::string> FHeld;             // "TABLE/KEY/COLUMN" -> every value held, one a line
  TExpFileTables FLast;
};
