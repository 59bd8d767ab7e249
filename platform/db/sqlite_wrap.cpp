#include "platform/db/sqlite_wrap.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace pvsql {

namespace {
// How long a busy file is retried before the operation fails.
constexpr int kBusyTimeoutMs = 3000;

// The engine's own text of a failure (English), for picking out what it names.
std::string EngineText(sqlite3* db, int rc) {
  std::string msg = sqlite3_errstr(rc);
  if (db) {
    const char* m = sqlite3_errmsg(db);
    if (m && msg != m) msg = m;
  }
  return msg;
}

// A message in the program's code page from a UTF-8 template whose "%s" takes
// a name (a path, a table) that is UTF-8 too.
std::string Say(const char* Template, const std::string& Name = {}) {
  std::string t = Template;
  const std::size_t at = t.find("%s");
  if (at != std::string::npos) t.replace(at, 2, Name);
  return Utf8ToAnsi(t);
}

// What the user is told when the file itself is at fault; "" for failures of
// a statement. These messages never carry the statement.
std::string FileProblem(int rc, const std::string& path) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
      return Say("数据库文件“%s”已损坏。", path);
    case SQLITE_NOTADB:
      return Say("无法识别的数据库格式“%s”。文件已损坏或不是数据库。", path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Say("数据库文件“%s”正被另一个进程使用，无法锁定。", path);
    case SQLITE_IOERR:
      return Say("无法读写数据库文件“%s”。", path);
    case SQLITE_FULL:
      return Say("存放数据库文件“%s”的磁盘已满。", path);
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Say("数据库文件“%s”是只读的，不能修改。", path);
    case SQLITE_CANTOPEN:
      return Say("无法打开数据库文件“%s”。", path);
    default:
      return "";
  }
}

// What the user is told when a statement fails: what it names, never the
// statement itself.
std::string StatementProblem(sqlite3* db, int rc) {
  const std::string engine = EngineText(db, rc);
  auto named = [&](const char* Prefix) -> std::string {
    const std::string p = Prefix;
    return engine.compare(0, p.size(), p) == 0 ? engine.substr(p.size()) : std::string();
  };
  switch (rc & 0xFF) {
    case SQLITE_ERROR:
      if (std::string t = named("no such table: "); !t.empty()) return Say("找不到表“%s”。", t);
      if (std::string c = named("no such column: "); !c.empty()) return Say("找不到字段“%s”。", c);
      return Say("数据库操作失败。");
    case SQLITE_CONSTRAINT:
      // A trigger that refuses the write with RAISE gives its own reason:
      // the user reads that, not the general words.
      if (db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER && !engine.empty())
        return Utf8ToAnsi(engine);
      return Say("数据违反了表的约束，没有保存。");
    case SQLITE_TOOBIG:
      return Say("数据太大，无法保存。");
    case SQLITE_MISMATCH:
      return Say("数据类型不匹配。");
    case SQLITE_NOMEM:
      return Say("内存不足，无法完成数据库操作。");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
      return Say("数据库操作已取消。");
    default:
      return Say("数据库操作失败。");
  }
}

// The identity a file at inode Ino is given: never 0, which files made
// elsewhere hold.
std::uint32_t IdentityOf(ino_t Ino) {
  const auto v = static_cast<std::uint64_t>(Ino);
  const auto id = static_cast<std::uint32_t>(v ^ (v >> 32));
  return id ? id : 1;
}

// The identity in the file's header as it stands on disk now, read through
// the connection's own handle (never a cached copy; a handle of our own would
// lose the connection's locks when closed). False when it cannot be read.
bool ReadIdentity(sqlite3* Db, std::uint32_t& Out) {
  sqlite3_file* f = nullptr;
  if (sqlite3_file_control(Db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) return false;
  unsigned char b[4];
  if (f->pMethods->xRead(f, b, 4, 60) != SQLITE_OK) return false;  // the header's user version
  Out = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  return true;
}

// The change counter in the file's header as it stands on disk now.
bool ReadCounter(sqlite3_file* F, std::uint32_t& Out) {
  unsigned char b[4];
  if (F->pMethods->xRead(F, b, 4, 24) != SQLITE_OK) return false;
  Out = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  return true;
}

std::string JournalMode(sqlite3* db) {
  std::string mode;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    if (t) mode = reinterpret_cast<const char*>(t);
  }
  sqlite3_finalize(st);
  return mode;
}
}  // namespace

std::string QuoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

// ---- Stmt ----

Stmt::Stmt(Db& db, std::string_view sql) : db_(db), sql_(sql) {
  int rc = sqlite3_prepare_v2(db.Handle(), sql_.data(), static_cast<int>(sql_.size()), &st_, nullptr);
  if (rc != SQLITE_OK) db_.Fail(rc, sql_);
}

Stmt::~Stmt() { sqlite3_finalize(st_); }

void Stmt::BindNull(int i) { sqlite3_bind_null(st_, i); }
void Stmt::BindInt(int i, Int64 v) { sqlite3_bind_int64(st_, i, v); }
void Stmt::BindDouble(int i, double v) { sqlite3_bind_double(st_, i, v); }
void Stmt::BindText(int i, std::string_view s) {
  sqlite3_bind_text64(st_, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void Stmt::BindTextInPlace(int i, std::string_view s) {
  sqlite3_bind_text64(st_, i, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}
void Stmt::BindBlob(int i, std::string_view s) {
  sqlite3_bind_blob64(st_, i, s.data(), s.size(), SQLITE_TRANSIENT);
}

bool Stmt::Step() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(st_);
  db_.Fail(rc, sql_);
}

void Stmt::Reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

int Stmt::ColumnCount() const { return sqlite3_column_count(st_); }
ColType Stmt::Type(int i) const {
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: return ColType::Integer;
    case SQLITE_FLOAT: return ColType::Float;
    case SQLITE_TEXT: return ColType::Text;
    case SQLITE_BLOB: return ColType::Blob;
    default: return ColType::Null;
  }
}
Int64 Stmt::Int(int i) const { return sqlite3_column_int64(st_, i); }
double Stmt::Double(int i) const { return sqlite3_column_double(st_, i); }
std::string_view Stmt::Text(int i) const {
  const unsigned char* p = sqlite3_column_text(st_, i);
  int n = sqlite3_column_bytes(st_, i);
  return p ? std::string_view(reinterpret_cast<const char*>(p), n) : std::string_view();
}
std::string_view Stmt::Blob(int i) const {
  const void* p = sqlite3_column_blob(st_, i);
  int n = sqlite3_column_bytes(st_, i);
  return p ? std::string_view(static_cast<const char*>(p), n) : std::string_view();
}
Stmt::Value Stmt::Column(int i) const {
  // One call for the column; its kind and value are then read from the
  // value object itself, at less cost than a call for each.
  sqlite3_value* v = sqlite3_column_value(st_, i);
  Value out;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out.Type = ColType::Integer;
      out.Int = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      out.Type = ColType::Float;
      out.Float = sqlite3_value_double(v);
      break;
    case SQLITE_TEXT: {
      out.Type = ColType::Text;
      const unsigned char* p = sqlite3_value_text(v);  // before its size: the size is of the UTF-8 form
      if (p) out.Bytes = std::string_view(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v));
      break;
    }
    case SQLITE_BLOB: {
      out.Type = ColType::Blob;
      const void* p = sqlite3_value_blob(v);
      if (p) out.Bytes = std::string_view(static_cast<const char*>(p), sqlite3_value_bytes(v));
      break;
    }
    default:
      break;
  }
  return out;
}
void Stmt::BindInPlace(int i, const Value& v) {
  // an empty text or blob is no null: it needs an address
  const char* bytes = v.Bytes.data() ? v.Bytes.data() : "";
  switch (v.Type) {
    case ColType::Null: BindNull(i); break;
    case ColType::Integer: BindInt(i, v.Int); break;
    case ColType::Float: BindDouble(i, v.Float); break;
    case ColType::Text: sqlite3_bind_text64(st_, i, bytes, v.Bytes.size(), SQLITE_STATIC, SQLITE_UTF8); break;
    case ColType::Blob: sqlite3_bind_blob64(st_, i, bytes, v.Bytes.size(), SQLITE_STATIC); break;
  }
}
std::string Stmt::ColumnName(int i) const {
  const char* n = sqlite3_column_name(st_, i);
  return n ? n : "";
}

// ---- claims ----

namespace {
// A claim is a lock (flock) on a handle of our own. Closing any handle of a
// file drops every record lock the process holds on it, the database's own
// among them: a claim's handle is closed only once no connection of the
// process has the file open; until then it stays, unlocked.
struct TFileClaim {
  pid_t Pid = 0;  // a child made by fork is another process, with no claim of its own
  dev_t Dev = 0;
  ino_t Ino = 0;
  int Fd = -1;
  int Users = 0;  // 0: let go, the handle waiting to be closed
};
struct TOpenFile {
  pid_t Pid = 0;
  dev_t Dev = 0;
  ino_t Ino = 0;
  int Count = 0;
};
std::vector<TFileClaim>& Claims() {
  static std::vector<TFileClaim> claims;
  return claims;
}
std::vector<TOpenFile>& OpenFiles() {
  static std::vector<TOpenFile> files;
  return files;
}
bool OpenHere(dev_t Dev, ino_t Ino) {
  for (const TOpenFile& f : OpenFiles())
    if (f.Pid == getpid() && f.Dev == Dev && f.Ino == Ino && f.Count > 0) return true;
  return false;
}
// Closes the handles of claims let go whose files no connection has open.
void CloseLetGoClaims() {
  for (TFileClaim& c : Claims())
    if (c.Fd >= 0 && c.Users == 0 && c.Pid == getpid() && !OpenHere(c.Dev, c.Ino)) {
      ::close(c.Fd);
      c = TFileClaim{};
    }
}
}  // namespace

int ClaimFile(const std::string& Path) {
  struct stat sb{};
  if (::stat(Path.c_str(), &sb) != 0) return -2;
  std::vector<TFileClaim>& claims = Claims();
  for (std::size_t i = 0; i < claims.size(); ++i) {
    TFileClaim& c = claims[i];
    if (c.Fd < 0 || c.Pid != getpid() || c.Dev != sb.st_dev || c.Ino != sb.st_ino) continue;
    if (c.Users == 0 && ::flock(c.Fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? -1 : -2;
    ++c.Users;
    return int(i);
  }
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -2;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);  // no connection of ours has the file open yet
    return held ? -1 : -2;
  }
  const TFileClaim claim{getpid(), sb.st_dev, sb.st_ino, fd, 1};
  for (std::size_t i = 0; i < claims.size(); ++i)
    if (claims[i].Fd < 0) {
      claims[i] = claim;
      return int(i);
    }
  claims.push_back(claim);
  return int(claims.size()) - 1;
}

void UnclaimFile(int Claim) {
  std::vector<TFileClaim>& claims = Claims();
  if (Claim < 0 || std::size_t(Claim) >= claims.size()) return;
  TFileClaim& c = claims[std::size_t(Claim)];
  if (c.Fd < 0 || c.Users == 0 || --c.Users > 0) return;
  ::flock(c.Fd, LOCK_UN);
  CloseLetGoClaims();
}

// ---- Db ----

std::uint64_t Db::NextSerial() {
  static std::uint64_t next = 0;
  return ++next;
}

std::uint64_t Db::ContentVersion() const {
  unsigned int version = 0;
  if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
  return serial_ << 32 | version;
}

bool Db::ReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

Db::Db(const std::string& path, bool ReadOnly) : path_(path) {
  struct stat sb{};
  if (path.empty() || ::stat(path.c_str(), &sb) != 0)
    throw EDatabaseError(Say("找不到文件“%s”。", path));
  if (!S_ISREG(sb.st_mode) || sb.st_size == 0) throw EDatabaseError(FileProblem(SQLITE_NOTADB, path));
  // A file nobody may write to (its write permissions taken away, as a
  // read-only attribute does elsewhere) opens for reading only, even where the
  // account could override them.
  int rc = ReadOnly || (sb.st_mode & 0222) == 0 ? SQLITE_READONLY
                                     : sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY || rc == SQLITE_PERM) {
    sqlite3_close(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string msg = FileProblem(rc, path);
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDatabaseError(msg.empty() ? FileProblem(SQLITE_CANTOPEN, path) : msg);
  }
  // Reading the schema is what tells a database from any other file, and a
  // file cut short from a whole one.
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    std::string msg = FileProblem(rc, path);
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDatabaseError(msg.empty() ? FileProblem(SQLITE_NOTADB, path) : msg);
  }
  Configure();
  // Opening writes nothing: a file gets the identity of its place with the
  // first write made here (Begin).
  own_ = IdentityOf(sb.st_ino);
  if (!ReadIdentity(db_, identity_)) identity_ = 0;
  dev_ = sb.st_dev;
  ino_ = sb.st_ino;
  counted_ = true;
  for (TOpenFile& f : OpenFiles())
    if (f.Pid == getpid() && f.Dev == dev_ && f.Ino == ino_) {
      ++f.Count;
      return;
    }
  OpenFiles().push_back(TOpenFile{getpid(), dev_, ino_, 1});
}

bool Db::Writable() const {
  struct stat sb{};
  return ::stat(path_.c_str(), &sb) == 0 && (sb.st_mode & 0222) != 0 && ::access(path_.c_str(), W_OK) == 0;
}

bool Db::Replaced() const {
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) return true;
  return Overwritten();
}

bool Db::Overwritten() const {
  std::uint32_t id = 0;
  if (!marks_ || !ReadIdentity(db_, id)) return false;  // nothing to tell by
  if (id != identity_ && id != own_) return true;
  return identity_ != own_ && HoldsOtherContent();
}

void Db::SetMarksItsFile(bool Value) {
  marks_ = Value;
  // A file in write-ahead mode keeps its changes beside it, not in itself:
  // its content tells nothing then.
  if (Value && !seen_.Known && identity_ != own_ && !ReadOnly() && JournalMode(db_) != "wal") Look(seen_);
}

bool Db::Look(Seen& Out) const {
  sqlite3_file* f = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) return false;
  // Read under the engine's shared lock, which keeps other writers of the
  // database from changing it meanwhile; a file held by one now is not
  // waited for (whoever writes next looks again, holding the write lock).
  const bool locks = !InTransaction();
  if (locks) {
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  struct Unlock {
    sqlite3* Db;
    bool Locks;
    ~Unlock() {
      if (Locks && !sqlite3_get_autocommit(Db)) sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    }
  } unlock{db_, locks};
  Seen now;
  sqlite3_int64 size = 0;
  if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || !ReadCounter(f, now.Counter)) return false;
  std::string chunk(std::size_t(1) << 16, '\0');
  std::uint64_t digest = 1469598103934665603ull;
  for (sqlite3_int64 at = 0; at < size;) {
    const int n = int(std::min<sqlite3_int64>(sqlite3_int64(chunk.size()), size - at));
    if (f->pMethods->xRead(f, chunk.data(), n, at) != SQLITE_OK) return false;
    digest = (digest ^ std::hash<std::string_view>{}(std::string_view(chunk.data(), std::size_t(n)))) * 1099511628211ull;
    at += n;
  }
  now.Digest = digest;
  now.Size = size;
  // when the file's inode changed last, as far as the path still names it
  struct stat sb{};
  now.ChangedSec = -1;
  if (::stat(path_.c_str(), &sb) == 0 && sb.st_dev == dev_ && sb.st_ino == ino_ && sb.st_size == size) {
    now.ChangedSec = sb.st_ctim.tv_sec;
    now.ChangedNsec = sb.st_ctim.tv_nsec;
  }
  now.Known = true;
  Out = now;
  return true;
}

bool Db::HoldsOtherContent() const {
  if (foreign_) return true;
  if (!seen_.Known) return false;
  // untouched since it was seen
  struct stat sb{};
  if (::stat(path_.c_str(), &sb) == 0 && sb.st_dev == dev_ && sb.st_ino == ino_ && sb.st_size == seen_.Size &&
      sb.st_ctim.tv_sec == seen_.ChangedSec && sb.st_ctim.tv_nsec == seen_.ChangedNsec)
    return false;
  // a transaction of this connection under way may have written part of itself
  if (depth_ > 0 && InTransaction()) return false;
  Seen now;
  if (!Look(now)) return false;
  if (now.Counter == seen_.Counter && now.Digest != seen_.Digest) return foreign_ = true;
  // written through the engine, which reads it afresh, or untouched
  seen_ = now;
  return false;
}

void Db::CopyTo(const std::string& Path) {
  struct stat sb{};
  if (::stat(Path.c_str(), &sb) == 0) throw EDatabaseError(Say("文件“%s”已经存在。", Path));
  sqlite3* out = nullptr;
  int rc = sqlite3_open_v2(Path.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(out, kBusyTimeoutMs);
    sqlite3_backup* b = sqlite3_backup_init(out, "main", db_, "main");
    if (!b) {
      rc = sqlite3_errcode(out);
    } else {
      rc = sqlite3_backup_step(b, -1);
      const int end = sqlite3_backup_finish(b);
      rc = rc == SQLITE_DONE ? end : rc;
    }
    if (rc == SQLITE_OK) sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(out);
  if (rc != SQLITE_OK) {
    ::unlink(Path.c_str());
    std::string problem = FileProblem(rc, Path);
    throw EDatabaseError(problem.empty() ? Say("无法建立文件“%s”。", Path) : problem);
  }
}

std::unique_ptr<Db> Db::Create(const std::string& path) {
  std::unique_ptr<Db> d(new Db());
  d->path_ = path;
  int rc = sqlite3_open_v2(path.c_str(), &d->db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throw EDatabaseError(Say("无法创建数据库文件“%s”。", path));
  d->Configure();
  struct stat sb{};
  if (::stat(path.c_str(), &sb) == 0) d->own_ = IdentityOf(sb.st_ino);
  return d;
}

void Db::Configure() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 0);
  // A quoted name that names no column is an error, never read as a text
  // literal: a column another program removed must not read as its own name.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (!sqlite3_db_readonly(db_, "main")) {
    // A rollback journal keeps every committed transaction in the file itself,
    // so the file alone is complete whenever no transaction is open (a copy
    // of it, too); FULL makes each committed transaction durable on its own.
    // A file still in write-ahead mode for another connection stays so until
    // it is closed (see the destructor); a folder we cannot write to keeps the
    // file's own journal mode.
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // A transaction's changed pages stay in memory until it commits, up to
    // 16384 pages (64 MiB at 4 KiB a page): a large value written (a long body
    // text) would otherwise spill them into the file part way, each spill
    // syncing the journal once more. The commit syncs as always.
    sqlite3_exec(db_, "PRAGMA cache_spill=16384", nullptr, nullptr, nullptr);
    // Pages a rewritten value leaves free are not overwritten with zeros
    // where that costs extra writes (a library built to zero them all would
    // journal and write a long body text's old pages again on each save);
    // the next value written reuses them.
    sqlite3_exec(db_, "PRAGMA secure_delete=FAST", nullptr, nullptr, nullptr);
  }
}

Db::~Db() {
  if (!db_) return;
  // A file left in write-ahead mode gets its log folded in and leaves that
  // mode, so nothing but the file itself remains. While another connection
  // holds the file this does nothing; the last one to close does it.
  if (!sqlite3_db_readonly(db_, "main") && JournalMode(db_) == "wal") {
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db_);
  if (!counted_) return;
  std::vector<TOpenFile>& files = OpenFiles();
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].Pid == getpid() && files[i].Dev == dev_ && files[i].Ino == ino_) {
      if (--files[i].Count == 0) files.erase(files.begin() + std::ptrdiff_t(i));
      break;
    }
  CloseLetGoClaims();
}

void Db::Fail(int rc, std::string_view) const {
  std::string problem = FileProblem(rc, path_);
  if (problem.empty()) problem = StatementProblem(db_, rc);
  throw EDatabaseError(problem);
}

void Db::Exec(std::string_view sql) {
  std::string s(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err);
  if (err) sqlite3_free(err);
  if (rc != SQLITE_OK) Fail(rc, sql);
}

void Db::Begin() {
  if (depth_ > 0 && InTransaction()) {
    Exec("SAVEPOINT pv" + std::to_string(depth_));
    ++depth_;
    return;
  }
  depth_ = 0;
  Exec("BEGIN IMMEDIATE");
  // Nothing is written into a file that is not the one opened: with the
  // write lock held, the path must still name it and it must know itself.
  if (Replaced()) {
    Rollback();
    throw EDatabaseError(Say("文件“%s”已经不是打开时的那个文件：它被另一个程序替换、移走或删除了。修改没有写进去。", path_));
  }
  // A file whose write permissions were taken away since it was opened is
  // not written through the handle opened before them: it is read-only now,
  // as a file that had none is when it is opened.
  if (!Writable()) {
    Rollback();
    throw EDatabaseError(FileProblem(SQLITE_READONLY, path_));
  }
  if (marks_ && identity_ != own_) {
    // the first write here gives the file the identity of its place, known
    // as its identity once committed
    try {
      Exec("PRAGMA user_version=" + std::to_string(static_cast<std::int32_t>(own_)));
    } catch (...) {
      Rollback();
      throw;
    }
  }
  depth_ = 1;
}
void Db::Commit() {
  if (depth_ > 1) {
    Exec("RELEASE pv" + std::to_string(depth_ - 1));
    --depth_;
    return;
  }
  Exec("COMMIT");
  depth_ = 0;
  identity_ = own_;
  seen_ = Seen{};
}
void Db::Rollback() noexcept {
  if (depth_ > 1 && InTransaction()) {
    const std::string name = "pv" + std::to_string(depth_ - 1);
    --depth_;
    sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    return;
  }
  depth_ = 0;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}
bool Db::InTransaction() const { return !sqlite3_get_autocommit(db_); }
Int64 Db::LastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
int Db::Changes() const { return sqlite3_changes(db_); }

void Db::ReleaseCache() noexcept {
  if (db_) sqlite3_db_release_memory(db_);
}

bool Db::TableExists(std::string_view name) {
  Stmt st(*this, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
  st.BindText(1, name);
  return st.Step();
}

}  // namespace pvsql
