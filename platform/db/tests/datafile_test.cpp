// Data files on disk: damaged files are named as such, and a file the program
// has closed holds all its data by itself.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

namespace fs = std::filesystem;

class DataFileTest : public ::testing::Test {
 protected:
  // Opens table "t" of Path and reads every record; the error's message, or "".
  static std::string ReadAllError(const std::string& Path) {
    try {
      TADOTable table(nullptr);
      table.SetConnectionString(JetConnection(Path));
      table.SetTableName("t");
      table.Open();
      for (table.First(); !table.Eof(); table.Next()) table.FieldByName("tname")->AsString();
      return "";
    } catch (const EDatabaseError& e) {
      return e.Message;
    }
  }
  // The files beside Path that belong to it: its journal, log and shared memory.
  static std::vector<std::string> SideFiles(const std::string& Path) {
    std::vector<std::string> found;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      if (fs::exists(Path + suffix)) found.push_back(Path + suffix);
    return found;
  }
  // tname of the record with tid Id, read from Path.
  static std::string NameOf(const std::string& Path, int Id) {
    pvsql::Db db(Path);
    pvsql::Stmt st(db, "SELECT tname FROM t WHERE tid=" + std::to_string(Id));
    return st.Step() ? std::string(st.Text(0)) : "<no record>";
  }
  TempDir dir;
};

TEST_F(DataFileTest, DamagedFilesSayTheyAreDamagedWithoutShowingStatements) {
  // Big enough for many pages, so a cut or an overwrite hits the records.
  MakeDatabase(dir.File("whole.l"), "BEGIN;" + NodeTableSql("t", 3000) + "COMMIT;");
  const auto size = fs::file_size(dir.File("whole.l"));
  ASSERT_GT(size, 16u * 4096);
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"cut in half", [&](const std::string& p) { fs::resize_file(p, size / 2); }},
      {"cut to its first page", [&](const std::string& p) { fs::resize_file(p, 4096); }},
      {"header overwritten",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.write(std::string(100, '\x5A').data(), 100);
       }},
      {"pages overwritten",
       [&](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
         f.write(std::string(3 * 4096, '\xFF').data(), 3 * 4096);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".l");
    fs::copy_file(dir.File("whole.l"), path);
    c.damage(path);
    std::string msg = AnsiToUtf8(ReadAllError(path));
    EXPECT_NE(msg.find("损坏"), std::string::npos) << msg;
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    for (const char* sql : {"SELECT", "sqlite_master", "FROM", "["}) EXPECT_EQ(msg.find(sql), std::string::npos) << msg;
  }
  // The undamaged file still reads.
  EXPECT_EQ(ReadAllError(dir.File("whole.l")), "");
}

TEST_F(DataFileTest, AClosedFileHoldsAllItsDataByItself) {
  const std::string path = dir.File("d.l");
  MakeDatabase(path, NodeTableSql("t", 3));
  EXPECT_EQ(SideFiles(path), std::vector<std::string>{});
  TADOConnection writer(nullptr), reader(nullptr);
  writer.SetConnectionString(JetConnection(path));
  reader.SetConnectionString(JetConnection(path));
  TADOTable w(nullptr), r(nullptr);
  w.SetConnection(&writer);
  r.SetConnection(&reader);
  for (TADOTable* t : {&w, &r}) {
    t->SetTableName("t");
    t->Open();
  }
  w.Edit();
  w.FieldByName("tname")->SetAsString("edited");
  w.Post();
  w.Append();
  w.FieldByName("tname")->SetAsString("added");
  w.Post();
  writer.Close();
  // Even with another connection still open, nothing but the file itself is left.
  EXPECT_EQ(SideFiles(path), std::vector<std::string>{});
  fs::create_directory(dir.File("copy"));
  fs::copy_file(path, dir.File("copy/d.l"));
  EXPECT_EQ(NameOf(dir.File("copy/d.l"), 1), "edited");
  EXPECT_EQ(NameOf(dir.File("copy/d.l"), 4), "added");
  reader.Close();
  EXPECT_EQ(SideFiles(path), std::vector<std::string>{});
}

// What the file or a statement refuses is said in Chinese, names the file or
// what is missing, and never shows the statement.
TEST_F(DataFileTest, RefusedWritesAreToldInChineseWithoutTheStatement) {
  const struct {
    const char* name;
    std::function<void(TADOConnection&, const std::string&)> prepare;
    std::function<void(TADOTable&)> write;
    const char* said;  // UTF-8, the path in place of %s
  } cases[] = {
      {"a file nobody may write to",
       [](TADOConnection&, const std::string& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::group_read); },
       [](TADOTable& t) { t.Connection()->Database().Exec("INSERT INTO t (tname) VALUES ('x')"); },
       "数据库文件“%s”是只读的，不能修改。"},
      {"a full disk",
       [](TADOConnection& c, const std::string&) { c.Database().Exec("PRAGMA max_page_count = 8"); },
       [](TADOTable& t) {
         t.Append();
         t.FieldByName("ttext1")->SetAsString(std::string(200000, 'x'));
         t.Post();
       },
       "存放数据库文件“%s”的磁盘已满。"},
      {"a table another program removed",
       [](TADOConnection&, const std::string&) {},
       [](TADOTable& t) { t.Connection()->Database().Exec("DELETE FROM gone WHERE tid = 1"); },
       "找不到表“gone”。"},
      {"a copy onto a table that exists",
       [](TADOConnection&, const std::string&) {},
       [](TADOTable& t) { t.Connection()->Execute("SELECT * INTO t FROM t"); },
       "表“t”已存在。"},
      {"a copy of a table that is not there",
       [](TADOConnection&, const std::string&) {},
       [](TADOTable& t) { t.Connection()->Execute("SELECT * INTO n FROM missing"); },
       "找不到输入表或查询“missing”。请确定它存在并且名称拼写正确。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".t");
    MakeDatabase(path, NodeTableSql("t", 3));
    TADOConnection conn(nullptr);
    conn.SetConnectionString(JetConnection(path));
    TADOTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("t");
    c.prepare(conn, path);
    table.Open();
    std::string said = "<nothing>";
    try {
      c.write(table);
    } catch (const EDatabaseError& e) {
      said = AnsiToUtf8(e.Message);
    }
    std::string expected = c.said;
    if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(said, expected);
    for (const char* sql : {"INSERT", "DELETE", "UPDATE", "["}) EXPECT_EQ(said.find(sql), std::string::npos) << said;
    if (table.State() != dsBrowse) table.Cancel();
  }
}

// The change stamp of a connection moves when another connection or program
// writes to the file, not when the connection writes itself.
TEST_F(DataFileTest, TheChangeStampMovesWhenTheFileIsWrittenElsewhere) {
  const std::string path = dir.File("s.t");
  MakeDatabase(path, NodeTableSql("t", 3));
  TADOConnection mine(nullptr), other(nullptr);
  EXPECT_EQ(mine.ChangeStamp(), 0);
  for (TADOConnection* c : {&mine, &other}) {
    c->SetConnectionString(JetConnection(path));
    c->Open();
  }
  TADOTable own(nullptr), theirs(nullptr);
  own.SetConnection(&mine);
  theirs.SetConnection(&other);
  for (TADOTable* t : {&own, &theirs}) {
    t->SetTableName("t");
    t->Open();
  }
  const Int64 start = mine.ChangeStamp();
  own.Edit();
  own.FieldByName("tname")->SetAsString("mine");
  own.Post();
  EXPECT_EQ(mine.ChangeStamp(), start);
  theirs.Append();
  theirs.FieldByName("tname")->SetAsString("theirs");
  theirs.Post();
  const Int64 afterOther = mine.ChangeStamp();
  EXPECT_NE(afterOther, start);
  {
    pvsql::Db program(path);
    program.Exec("UPDATE t SET tname = 'program' WHERE tid = 2");
  }
  EXPECT_NE(mine.ChangeStamp(), afterOther);
}

TEST_F(DataFileTest, AWriteAheadLogLeftBesideAFileIsFoldedInOnClose) {
  const std::string path = dir.File("w.l");
  MakeDatabase(path, NodeTableSql("t", 3));
  // Another program writes in write-ahead mode and ends without closing the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "UPDATE t SET tname='from the log' WHERE tid=2", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(path + "-wal"));

  EXPECT_EQ(ReadAllError(path), "");
  EXPECT_EQ(SideFiles(path), std::vector<std::string>{});
  fs::create_directory(dir.File("copy"));
  fs::copy_file(path, dir.File("copy/w.l"));
  EXPECT_EQ(NameOf(dir.File("copy/w.l"), 2), "from the log");
}

TEST_F(DataFileTest, AFileAnotherProgramKeepsInWriteAheadModeIsCompleteAfterClose) {
  const std::string path = dir.File("o.l");
  MakeDatabase(path, NodeTableSql("t", 3));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET tname='other' WHERE tid=1", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    TADOTable t(nullptr);
    t.SetConnectionString(JetConnection(path));
    t.SetTableName("t");
    t.Open();
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName("tname")->SetAsString("ours");
    t.Post();
  }
  // The other connection is still open; the main file alone has both changes.
  fs::create_directory(dir.File("copy"));
  fs::copy_file(path, dir.File("copy/o.l"));
  EXPECT_EQ(NameOf(dir.File("copy/o.l"), 1), "other");
  EXPECT_EQ(NameOf(dir.File("copy/o.l"), 2), "ours");
  sqlite3_close(other);
}

}  // namespace

namespace {

// A file claimed by one process: a claiming connection of another process
// connects for reading only and says the file is held elsewhere, while
// connections of the claiming process share the claim and write. Once the
// holder lets go, the file can be claimed again.
TEST(FileClaimTest, AnotherProcessClaimingTheFileReadsItOnly) {
  TempDir dir;
  const std::string path = dir.File("s.t");
  MakeDatabase(path, NodeTableSql("t", 3));
  auto connect = [&](TADOConnection& C) {
    C.SetConnectionString(JetConnection(path));
    C.SetClaimsItsFile(true);
    C.Open();
  };
  TADOConnection mine(nullptr), again(nullptr);
  connect(mine);
  connect(again);
  EXPECT_FALSE(mine.HeldElsewhere());
  EXPECT_FALSE(again.HeldElsewhere()) << "the process's own connections share the claim";
  EXPECT_FALSE(again.ReadOnly());
  again.Database().Exec("UPDATE t SET tname = 'mine' WHERE tid = 1");
  again.Close();  // the claim stays with the other connection
  // Another process: the child answers in its exit status.
  auto other = [&] {
    pid_t child = fork();
    if (child == 0) {
      try {
        TADOConnection c(nullptr);
        connect(c);
        int answer = (c.HeldElsewhere() ? 1 : 0) | (c.ReadOnly() ? 2 : 0);
        try {
          c.Database().Exec("UPDATE t SET tname = 'other' WHERE tid = 2");
        } catch (const EDatabaseError&) {
          answer |= 4;  // the write was refused
        }
        _exit(answer);
      } catch (...) {
        _exit(99);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(other(), 1 | 2 | 4) << "held here: read only there";
  mine.Close();
  EXPECT_EQ(other(), 0) << "let go: claimed and written there";
  pvsql::Db db(path);
  pvsql::Stmt st(db, "SELECT group_concat(tname, ',') FROM (SELECT tname FROM t ORDER BY tid)");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(std::string(st.Text(0)).substr(0, 11), "mine,other,");
}

}  // namespace
