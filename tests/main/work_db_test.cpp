// The work-database slots, the start-up preparation and the close.
#include "main/startup/work_db.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "main/common/bas_common.h"
#include "platform/workdb/database.h"
#include "platform/workdb/lock_file.h"
#include "platform/workdb/template_schema.h"
#include "tests/main/installation.h"
#include "tests/support/damaged_pages.h"

namespace startup {
namespace {

// Another program holding the locks of some slots, as a running copy holds its slot.
class OtherProgram {
 public:
  explicit OtherProgram(const std::vector<std::string>& lock_paths) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(stop_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<workdb::LockFile> held;
      for (const std::string& p : lock_paths) {
        auto lock = workdb::LockFile::Acquire(p);
        if (lock.ok()) held.push_back(std::move(lock.value()));
      }
      char c = 'r';
      (void)!write(ready[1], &c, 1);
      (void)!read(stop_[0], &c, 1);
      _exit(0);
    }
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
  }
  ~OtherProgram() {
    char c = 's';
    (void)!write(stop_[1], &c, 1);
    int status;
    waitpid(pid_, &status, 0);
    close(stop_[0]);
    close(stop_[1]);
  }

 private:
  pid_t pid_;
  int stop_[2];
};

class WorkDb : public common::Installation {
 protected:
  void SetUp() override {
    common::Installation::SetUp();
    b_->g.gstrVornDir = "C:\\VORN";
  }
  std::string Slot(int n, const char* ext) const {
    return tmp_.At("C/VORN/BEX_" + std::to_string(n) + ext);
  }
  std::vector<common::Box>& boxes() { return host_->boxes; }
};

TEST_F(WorkDb, FirstFreeSlotGetsTheTemplateAndIsHeld) {
  std::optional<std::string> name = PrepareWorkDB(*b_);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "\\BEX_1.MDB");
  EXPECT_EQ(b_->g.gstrInstanceNo, "1");
  EXPECT_EQ(b_->g.gstrWorkDbPath, "C:\\VORN\\BEX_1.MDB");
  EXPECT_EQ(b_->g.gstrWorkLdbPath, "C:\\VORN\\BEX_1.LDB");
  EXPECT_TRUE(std::filesystem::exists(Slot(1, ".MDB")));
  EXPECT_TRUE(workdb::IsHeldByThisProcess(Slot(1, ".LDB")));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(WorkDb, LeftOversAreDeletedAndRunningCopiesKept) {
  for (int n : {1, 2, 3}) tmp_.Write("C/VORN/BEX_" + std::to_string(n) + ".MDB", "copy");
  OtherProgram running({Slot(1, ".LDB"), Slot(2, ".LDB")});
  std::optional<std::string> name = PrepareWorkDB(*b_);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(b_->g.gstrInstanceNo, "3");
  EXPECT_EQ(tmp_.Read("C/VORN/BEX_1.MDB"), "copy");
  EXPECT_EQ(tmp_.Read("C/VORN/BEX_2.MDB"), "copy");
  EXPECT_NE(tmp_.Read("C/VORN/BEX_3.MDB"), "copy");  // the left-over gave way to the template
  EXPECT_TRUE(boxes().empty());
}

// A copy killed while the illustration viewer wrote its new pair left <n>BEXA.BMP.NEW and
// <n>BEXA.LOC.NEW in TEMPDIR, which no start removed. The start removes those of every
// instance number no running copy has, and leaves a running copy's (it may be writing them).
TEST_F(WorkDb, TheIllustrationPairsThatEndedCopiesWroteGo) {
  common::Settings settings = common::DefaultSettings();
  settings["Directory"]["TEMPDIR"] = "C:\\VORN\\TEMP";
  WriteSettings(settings);
  b_->g.gstrKeyIni = "qrvornky.ini";
  const char* names[] = {"1BEXA.BMP.NEW", "1BEXA.LOC.NEW", "2BEXA.BMP.NEW", "2BEXA.LOC.NEW",
                         "3BEXA.LOC.NEW", "2BEXA.BMP",     "4BEXA.NEW"};
  for (const char* name : names) tmp_.Write(std::string("C/VORN/TEMP/") + name, "left");
  OtherProgram running({Slot(1, ".LDB")});
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  EXPECT_EQ(b_->g.gstrInstanceNo, "2");
  for (const char* name : names) {
    const std::string n = name;
    const bool gone = n[0] != '1' && (n.ends_with("BEXA.BMP.NEW") || n.ends_with("BEXA.LOC.NEW"));
    EXPECT_EQ(tmp_.Exists(std::string("C/VORN/TEMP/") + name), !gone) << name;
  }
}

TEST_F(WorkDb, NineRunningCopiesLeaveNoSlot) {
  std::vector<std::string> all;
  for (int n = 1; n <= 9; ++n) all.push_back(Slot(n, ".LDB"));
  OtherProgram running(all);
  EXPECT_FALSE(PrepareWorkDB(*b_).has_value());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "VORNのディレクトリの「*.MDB」のファイルを削除してください。");
  EXPECT_EQ(boxes()[0].style, 16);
  EXPECT_EQ(boxes()[0].title, "BEXMORA for Windows");
  EXPECT_TRUE(host_->ended);
}

TEST_F(WorkDb, VornDirEndingInBackslashNamesTheSameFiles) {
  b_->g.gstrVornDir = "C:\\VORN\\";
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  EXPECT_EQ(b_->g.gstrWorkDbPath, "C:\\VORN\\\\BEX_1.MDB");
  EXPECT_TRUE(std::filesystem::exists(Slot(1, ".MDB")));
}

TEST_F(WorkDb, MissingTemplateSaysSoAndEnds) {
  std::filesystem::remove(tmp_.At("C/VORN/BEX1.MDB"));
  EXPECT_FALSE(PrepareWorkDB(*b_).has_value());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "作業データベースのひな形がありません。\rC:\\VORN\\BEX1.MDB");
  EXPECT_EQ(boxes()[0].style, 16);
  EXPECT_TRUE(host_->ended);
}

// A template with rows in the tables that start-up empties and in one it leaves alone.
void FillTemplate(const std::string& path) {
  auto db = workdb::Database::Open(path);
  ASSERT_TRUE(db.ok()) << db.status().message();
  for (const char* sql :
       {"INSERT INTO WBXMR01 (CID) VALUES (1)", "INSERT INTO HED_TBL (RECID) VALUES (1)",
        "INSERT INTO SELSHO_TBL (RECID) VALUES (1)",
        "INSERT INTO ENTSHO_TBL (SHOCODE) VALUES ('030')", "INSERT INTO TOKKI_TBL (CID) VALUES (1)",
        "INSERT INTO WBXMR40 (WBXMR40ID) VALUES (1)"}) {
    ASSERT_TRUE(db.value().Execute(sql).ok()) << sql;
  }
  db.value().Close();
}

int Count(workdb::Database& db, const std::string& table) {
  auto rs =
      db.OpenRecordset("SELECT COUNT(*) AS N FROM " + table, workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return -1;
  return static_cast<int>(rs.value()->Integer("N").value_or(-1));
}

TEST_F(WorkDb, TemplateThatGivesNoWorkDatabaseSaysSoAndEnds) {
  // Each of these would have taken every line written without a word and shown none, or (a
  // damaged page, which neither the open nor the list of the tables reads) refused every line
  // with "作業データベースが壊れています。".
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  auto altered = [](const char* sql) {
    return [sql](const std::string& path) {
      auto db = workdb::Database::Open(path);
      ASSERT_TRUE(db.ok());
      ASSERT_TRUE(db.value().Execute(sql).ok()) << sql;
    };
  };
  const Case cases[] = {
      {"no database at all",
       [](const std::string& path) { std::ofstream(path) << "not a database at all"; }},
      {"an empty file", [](const std::string& path) { std::ofstream{path}; }},
      {"the first half of the template (a copy a full disk cut short)",
       [](const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       }},
      {"a table missing", altered("DROP TABLE TOKKI_TBL")},
      {"a column missing", altered("ALTER TABLE WBXMR01 DROP COLUMN HONFLG")},
      {"the estimate lines' page zeroed",
       [](const std::string& path) { testsupport::ZeroTablePage(path, "WBXMR01"); }},
      {"the vehicle header's page claiming rows it has not",
       [](const std::string& path) { testsupport::OvercountTablePage(path, "HED_TBL"); }},
      {"a FIFO (the copy does not wait for it)",
       [](const std::string& path) {
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes().clear();
    host_->ended = false;
    const std::string templ = tmp_.At("C/VORN/BEX1.MDB");
    std::filesystem::remove(templ);
    std::filesystem::copy_file(TemplatePath(), templ);
    c.make(templ);
    EXPECT_FALSE(PrepareWorkDB(*b_).has_value());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "作業データベースを開けません。\rC:\\VORN\\BEX_1.MDB");
    EXPECT_EQ(boxes()[0].style, 16);
    EXPECT_TRUE(host_->ended);
    EXPECT_FALSE(std::filesystem::exists(Slot(1, ".MDB")));
    EXPECT_FALSE(workdb::IsHeldByThisProcess(Slot(1, ".LDB")));
  }
}

TEST_F(WorkDb, AJournalLeftByACrashNeverReachesTheNextCopy) {
  // A program killed while it wrote its copy leaves what the engine keeps beside it: opened as
  // any file is, the journal of an open transaction; opened as the run's private copy, the log
  // of the changes it committed. The next start must not let the engine play either into the
  // fresh copy that takes the name.
  struct Case {
    workdb::OpenMode mode;
    const char* left;
  };
  const Case cases[] = {{workdb::OpenMode::kShared, ".MDB-journal"},
                        {workdb::OpenMode::kPrivateCopy, ".MDB-wal"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left);
    common::TestHost first_host(*root_);
    common::Bxmr first(first_host);
    first.g.gstrVornDir = "C:\\VORN";
    ASSERT_TRUE(PrepareWorkDB(first).has_value());
    first.g.slot_lock.Release();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
      auto db = workdb::Database::Open(Slot(1, ".MDB"), k.mode);
      // The private copy's log holds committed rows; the journal an open transaction's pages.
      bool ok = db.ok() && (k.mode == workdb::OpenMode::kPrivateCopy || db.value().BeginTrans().ok());
      for (int cid = 1; ok && cid <= 4000; ++cid) {
        ok = db.value()
                 .Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (?, ?)",
                          {cid, std::string(1000, 'x')})
                 .ok();
      }
      char c = ok ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(std::filesystem::exists(Slot(1, k.left)));

    common::TestHost host(*root_);
    common::Bxmr next(host);
    next.g.gstrVornDir = "C:\\VORN";
    ASSERT_TRUE(PrepareWorkDB(next).has_value());
    EXPECT_EQ(next.g.gstrInstanceNo, "1");
    for (const char* journal : {".MDB-journal", ".MDB-wal", ".MDB-shm"}) {
      EXPECT_FALSE(std::filesystem::exists(Slot(1, journal))) << journal;
    }
    next.g.gstrWorkDbName = "\\BEX_1.MDB";
    ASSERT_TRUE(PrepareWorkDbForRun(next));
    EXPECT_EQ(Count(next.g.gdbWork, "WBXMR01"), 0);
    EXPECT_TRUE(next.g.gdbWork.CheckTables(workdb::TemplateSchemaSql()).ok());
    EXPECT_TRUE(host.boxes.empty());
    next.g.gdbWork.Close();
    CloseWorkDB(next);
  }
}

TEST_F(WorkDb, AVornDirThatCannotBeWrittenSaysSoAndNamesIt) {
  // No lock file can be made (here: each lock file's name is taken by a folder, as a read-only
  // directory refuses them); the box must not send the clerk to delete the template.
  for (int n = 1; n <= 9; ++n) std::filesystem::create_directories(Slot(n, ".LDB"));
  EXPECT_FALSE(PrepareWorkDB(*b_).has_value());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "VORNのディレクトリに書き込めません。\rC:\\VORN");
  EXPECT_EQ(boxes()[0].style, 16);
  EXPECT_EQ(boxes()[0].title, "BEXMORA for Windows");
  EXPECT_TRUE(host_->ended);
  EXPECT_TRUE(std::filesystem::exists(tmp_.At("C/VORN/BEX1.MDB")));
}

TEST_F(WorkDb, AReadOnlyVornDirSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into every folder";
  std::filesystem::permissions(tmp_.At("C/VORN"), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
  EXPECT_FALSE(PrepareWorkDB(*b_).has_value());
  std::filesystem::permissions(tmp_.At("C/VORN"), std::filesystem::perms::owner_all);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "VORNのディレクトリに書き込めません。\rC:\\VORN");
}

TEST_F(WorkDb, StartUpEmptiesFiveTablesAndCompacts) {
  FillTemplate(tmp_.At("C/VORN/BEX1.MDB"));
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  ASSERT_TRUE(b_->g.gdbWork.IsOpen());
  for (const char* t : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    EXPECT_EQ(Count(b_->g.gdbWork, t), 0) << t;
  }
  EXPECT_EQ(Count(b_->g.gdbWork, "WBXMR40"), 1);
  EXPECT_FALSE(tmp_.Exists("C/VORN/bextbl2.mdb"));
  EXPECT_FALSE(tmp_.Exists("C/VORN/bextbl2.ldb"));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(WorkDb, TheRunsCopyGivesLinesByCidAndEqualCidsAsWritten) {
  // The run's copy reads its lines through an index on CID; a line's candidate rows share its
  // CID and must still come in the order they were written, in the list and by their CID.
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  workdb::Database& db = b_->g.gdbWork;
  const std::pair<int, const char*> written[] = {{2, "b1"}, {1, "a"}, {2, "b2"}, {3, "c"},
                                                 {2, "b3"}};
  for (const auto& [cid, name] : written) {
    ASSERT_TRUE(db.Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (?, ?)", {cid, name}).ok());
  }
  auto names = [&](const std::string& sql, const std::vector<workdb::Value>& params) {
    std::string out;
    auto rs = db.OpenRecordset(sql, workdb::RecordsetType::kDynaset, params);
    EXPECT_TRUE(rs.ok());
    for (; rs.ok() && !rs.value()->Eof(); rs.value()->MoveNext().IgnoreError()) {
      out += rs.value()->Fields("PTSNAME").value().ToDisplay() + " ";
    }
    return out;
  };
  EXPECT_EQ(names("SELECT * FROM WBXMR01 ORDER BY CID", {}), "a b1 b2 b3 c ");
  EXPECT_EQ(names("SELECT * FROM WBXMR01  WHERE CID = ?;", {2}), "b1 b2 b3 ");
  EXPECT_EQ(names("SELECT * FROM WBXMR01  WHERE HONFLG IS NULL ORDER BY CID;", {}),
            "a b1 b2 b3 c ");
  db.Close();
}

TEST_F(WorkDb, TheRunsCopyReadsAGenuineLineByItsNumberWithoutWalkingTheList) {
  // A quantity and a look-up on the genuine screen read their line by CID: on the run's copy
  // through an index, so that their cost does not grow with the lines listed.
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  workdb::Database& db = b_->g.gdbWork;
  for (const char* sql : {"SELECT JUNBNO, SURYO, BXMRBNO FROM WBXMR20 WHERE CID = ?",
                          "SELECT SURYO FROM WBXMR20 WHERE CID = ?"}) {
    auto plan = db.OpenRecordset(std::string("EXPLAIN QUERY PLAN ") + sql,
                                 workdb::RecordsetType::kForwardOnly, {1});
    ASSERT_TRUE(plan.ok()) << sql << ": " << plan.status().message();
    ASSERT_FALSE(plan.value()->Eof()) << sql;
    const std::string detail = plan.value()->Fields("detail").value().ToDisplay();
    EXPECT_NE(detail.find("USING INDEX"), std::string::npos) << sql << ": " << detail;
  }
  db.Close();
}

TEST_F(WorkDb, LeftOversOfAnEndedCompactionGoSoThatTheCopyIsCompacted) {
  // A start that ended half way left the compaction's target and temporary file; while their
  // lock is free nobody is compacting, and they would keep every later compaction off.
  FillTemplate(tmp_.At("C/VORN/BEX1.MDB"));
  {
    // A line of 200 KB, whose pages only a compaction gives back once the line is emptied.
    auto db = workdb::Database::Open(tmp_.At("C/VORN/BEX1.MDB"));
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.value()
                    .Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (2, ?)",
                             {std::string(200'000, 'x')})
                    .ok());
  }
  tmp_.Write("C/VORN/bextbl2.mdb", "left over from an interrupted start");
  tmp_.Write("C/VORN/bextbl2.mdb.tmp4242-1", "half a compaction");
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  const auto before = std::filesystem::file_size(Slot(1, ".MDB"));
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  EXPECT_EQ(Count(b_->g.gdbWork, "WBXMR01"), 0);
  EXPECT_EQ(Count(b_->g.gdbWork, "WBXMR40"), 1);
  EXPECT_FALSE(tmp_.Exists("C/VORN/bextbl2.mdb"));
  EXPECT_FALSE(tmp_.Exists("C/VORN/bextbl2.mdb.tmp4242-1"));
  EXPECT_LT(std::filesystem::file_size(Slot(1, ".MDB")), before - 150'000);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(WorkDb, CompactionHeldByAnotherStartIsSkipped) {
  OtherProgram starting({tmp_.At("C/VORN/bextbl2.ldb")});
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  EXPECT_TRUE(b_->g.gdbWork.IsOpen());
  EXPECT_FALSE(tmp_.Exists("C/VORN/bextbl2.mdb"));
}

TEST_F(WorkDb, CloseDeletesTheCopyAndFreesTheSlot) {
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  CloseWorkDB(*b_);
  EXPECT_FALSE(b_->g.gdbWork.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(Slot(1, ".MDB")));
  EXPECT_FALSE(std::filesystem::exists(Slot(1, ".LDB")));
  EXPECT_FALSE(workdb::IsHeldByThisProcess(Slot(1, ".LDB")));
}

}  // namespace
}  // namespace startup
