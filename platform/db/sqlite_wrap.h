// A thin private wrapper over the SQLite library: one connection, prepared
// statements, short write transactions with busy retry. Nothing outside
// platform/db (and its tools and benches) includes this header; sqlite3.h stays
// inside sqlite_wrap.cpp.
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/rtl/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pvsql {

enum class ColType { Null = 0, Integer = 1, Float = 2, Text = 3, Blob = 4 };

class Db;

// A prepared statement. Raises EDatabaseError on failure: with the statement's
// text when the statement failed, without it when the file is at fault (damaged,
// locked, unreadable).
class Stmt {
 public:
  Stmt(Db& db, std::string_view sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  void BindNull(int i);
  void BindInt(int i, Int64 v);
  void BindDouble(int i, double v);
  void BindText(int i, std::string_view utf8);
  // Binds the text without a copy: its bytes must stay as they are until the
  // statement is reset or freed.
  void BindTextInPlace(int i, std::string_view utf8);
  void BindBlob(int i, std::string_view bytes);
  // True while a row is available; false at the end.
  bool Step();
  void Reset();
  int ColumnCount() const;
  ColType Type(int i) const;
  Int64 Int(int i) const;
  double Double(int i) const;
  std::string_view Text(int i) const;  // UTF-8 as stored
  std::string_view Blob(int i) const;
  std::string ColumnName(int i) const;
  // Column i of the current row, its kind and value read in one go (a read
  // of many rows asks for each column once). Text and Bytes hold until the
  // next step; Bytes is the text (UTF-8 as stored) or the blob.
  struct Value {
    ColType Type = ColType::Null;
    Int64 Int = 0;
    double Float = 0;
    std::string_view Bytes;
  };
  Value Column(int i) const;
  // Binds V without a copy of its bytes (see BindTextInPlace).
  void BindInPlace(int i, const Value& V);
  sqlite3_stmt* Handle() const { return st_; }

 private:
  Db& db_;
  sqlite3_stmt* st_ = nullptr;
  std::string sql_;
};

// Claims the file Path for this process: an exclusive lock of the whole
// file that the database's own record locks do not touch, shared by the
// connections of the process that claim it. Returns the claim, -1 when
// another process holds the file, -2 when it cannot be claimed at all (no
// such file, a file system without such locks).
int ClaimFile(const std::string& Path);
// Lets go of a claim ClaimFile returned once its last user is done.
void UnclaimFile(int Claim);

// One connection to an existing database file.
class Db {
 public:
  // Opens the file for reading and writing. A missing file is never created; a file
  // that is not a database, or is damaged, raises EDatabaseError. Keeps the file
  // in rollback-journal mode, so that once closed (or between transactions) the
  // file alone holds all its data.
  // ReadOnly opens it for reading only, as a file that cannot be written.
  explicit Db(const std::string& path, bool ReadOnly = false);
  // Creates a new, empty database (the data-file generator and tests only).
  static std::unique_ptr<Db> Create(const std::string& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Exec(std::string_view sql);
  // Write transaction of the short kind: BEGIN IMMEDIATE (retried while busy) ... COMMIT.
  // Begun inside another one, it is a savepoint of it: its Commit keeps its
  // writes for the outer transaction's commit, its Rollback undoes only them.
  void Begin();
  void Commit();
  void Rollback() noexcept;
  bool InTransaction() const;
  Int64 LastInsertRowid() const;
  int Changes() const;
  const std::string& Path() const { return path_; }
  // The file could be opened for reading only (a read-only file or file system).
  bool ReadOnly() const;
  sqlite3* Handle() const { return db_; }
  [[noreturn]] void Fail(int rc, std::string_view what) const;

  bool TableExists(std::string_view name);
  // Gives back the pages the connection keeps cached and no statement holds.
  // A read of a whole table leaves them there after its rows were copied out:
  // later reads find them in the system's file cache instead.
  void ReleaseCache() noexcept;

  // The path no longer holds the file opened: it was moved, removed, or
  // another file was put in its place (a copy over it, a rename onto it).
  // Begin refuses to write then.
  bool Replaced() const;
  // The path still lets this program write (some write permission is left,
  // and the account has one). Begin refuses to write when it does not.
  bool Writable() const;
  // The file opened holds another file's content now (a copy over it): what
  // this connection reads is no longer the file opened. Else, when Replaced,
  // the connection still reads the file opened (moved away or removed).
  bool Overwritten() const;
  // Writes the database as this connection reads it into a new file Path
  // (which must not exist), whole and consistent.
  void CopyTo(const std::string& Path);
  // Whether the connection marks the file with a number of its own in the
  // header's user version at its first write, so that a copy of another file
  // put over it is told apart (Overwritten). Only for files of this program:
  // other programs' headers are theirs. Off by default. Until its first
  // write here marks it, the file is known by what it held when this was
  // turned on (see Seen): another file copied over it is told apart then too.
  void SetMarksItsFile(bool Value);

  // A number that changes whenever the file's content changes, by this
  // connection's commits and by other connections' (in this process or
  // another) alike, as far as the connection has looked at the file (a
  // transaction begun looks); no two connections give the same number. 0
  // when the engine cannot tell.
  std::uint64_t ContentVersion() const;

 private:
  Db() = default;
  static std::uint64_t NextSerial();
  const std::uint64_t serial_ = NextSerial();
  void Configure();
  sqlite3* db_ = nullptr;
  std::string path_;
  // A file knows itself by a number in its header, made from the inode the
  // file had when the number was written: a copy of it elsewhere, and any
  // other file, holds another. Identity is the number the file held once
  // opened; Own the number of the inode opened.
  std::uint32_t identity_ = 0;
  std::uint32_t own_ = 0;
  bool marks_ = false;
  // A file not yet marked here is known by its content instead, as read
  // before any write: its digest, the change counter of its header, its size
  // and the time its inode last changed. A write through the database engine
  // (here or elsewhere) changes the counter, and what the file then holds is
  // known afresh; the same counter over other content is another file copied
  // over it, which the engine cannot tell from the pages it keeps.
  struct Seen {
    bool Known = false;
    std::uint64_t Digest = 0;
    std::uint32_t Counter = 0;
    Int64 Size = 0;
    Int64 ChangedSec = 0, ChangedNsec = 0;
  };
  mutable Seen seen_;
  // Found holding another file's content: stays so for the connection's life.
  mutable bool foreign_ = false;
  // Reads the file as it stands now into Out; false when it cannot be read
  // consistently (another connection holds it locked).
  bool Look(Seen& Out) const;
  // Whether the file unmarked holds content other than what was seen in it.
  bool HoldsOtherContent() const;
  // The file opened, as the claims know it (see ClaimFile).
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool counted_ = false;
  // Transactions begun and not yet ended, the outermost included.
  int depth_ = 0;
};

// Rolls back on scope exit unless committed.
class WriteTxn {
 public:
  explicit WriteTxn(Db& db) : db_(db) { db_.Begin(); }
  ~WriteTxn() { if (!done_) db_.Rollback(); }
  void Commit() { db_.Commit(); done_ = true; }

 private:
  Db& db_;
  bool done_ = false;
};

// Quotes an identifier for SQL ("name" with embedded quotes doubled).
std::string QuoteIdent(std::string_view name);

}  // namespace pvsql
