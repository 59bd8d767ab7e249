// A SQLite file in a temporary folder of its own, with helpers that run
// statements on it and read rows back as text the way another program would.
#pragma once
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using TSqlRows = std::vector<std::vector<std::string>>;

struct TSqliteTestFile {
  std::string Dir, File;
  // Prefix names the folder (with six random characters added), Name the file in it.
  TSqliteTestFile(const char* Prefix, const char* Name) {
    std::string Tmpl = (std::filesystem::temp_directory_path() / (std::string(Prefix) + "XXXXXX")).string();
    if (!mkdtemp(Tmpl.data())) std::abort();
    Dir = Tmpl;
    File = Dir + "/" + Name;
  }
  ~TSqliteTestFile() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  TSqliteTestFile(const TSqliteTestFile&) = delete;
  TSqliteTestFile& operator=(const TSqliteTestFile&) = delete;

  void Exec(const std::string& Sql) const {
    sqlite3* Db = nullptr;
    sqlite3_open(File.c_str(), &Db);
    sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }
  // Every column as text, "<null>" for a null.
  TSqlRows Query(const std::string& Sql) const {
    TSqlRows Rows;
    sqlite3* Db = nullptr;
    sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* St = nullptr;
    if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr) == SQLITE_OK)
      while (sqlite3_step(St) == SQLITE_ROW) {
        std::vector<std::string> Row;
        for (int C = 0; C < sqlite3_column_count(St); ++C) {
          const unsigned char* T = sqlite3_column_text(St, C);
          Row.push_back(T ? reinterpret_cast<const char*>(T) : "<null>");
        }
        Rows.push_back(Row);
      }
    sqlite3_finalize(St);
    sqlite3_close(Db);
    return Rows;
  }
  // The first column of each row, as numbers.
  std::vector<int> Ids(const std::string& Sql) const {
    std::vector<int> R;
    for (const auto& Row : Query(Sql)) R.push_back(std::stoi(Row[0]));
    return R;
  }
};
