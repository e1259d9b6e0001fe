// The work-database slots, the start-up preparation and the close.
#include "main/startup/work_db.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "main/common/bas_common.h"
#include "platform/workdb/database.h"
#include "platform/workdb/lock_file.h"
#include "tests/main/installation.h"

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

TEST_F(WorkDb, CopyThatCannotBeOpenedSaysSoAndEnds) {
  tmp_.Write("C/VORN/BEX1.MDB", "not a database at all");
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  EXPECT_FALSE(PrepareWorkDbForRun(*b_));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "作業データベースを開けません。\rC:\\VORN\\BEX_1.MDB");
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

TEST_F(WorkDb, FailedCompactionKeepsTheCopyAndLeavesTheStrangersFile) {
  FillTemplate(tmp_.At("C/VORN/BEX1.MDB"));
  tmp_.Write("C/VORN/bextbl2.mdb", "left over from an interrupted start");
  ASSERT_TRUE(PrepareWorkDB(*b_).has_value());
  b_->g.gstrWorkDbName = "\\BEX_1.MDB";
  ASSERT_TRUE(PrepareWorkDbForRun(*b_));
  EXPECT_EQ(Count(b_->g.gdbWork, "WBXMR01"), 0);
  EXPECT_EQ(Count(b_->g.gdbWork, "WBXMR40"), 1);
  EXPECT_EQ(tmp_.Read("C/VORN/bextbl2.mdb"), "left over from an interrupted start");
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
