// The run's private copy under a write error that lasts: whatever write of a transaction the
// disk first refuses, the copy keeps what was committed before, readable and whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/workdb/database.h"
#include "tests/platform/workdb/test_util.h"
#include "tests/support/failing_disk.h"

namespace workdb {
namespace {

using testsupport::FailingDisk;
using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

const bool kInstalled = FailingDisk::Install();

std::int64_t Count(Database& db, const std::string& sql) {
  auto rs = db.OpenRecordset(sql, RecordsetType::kForwardOnly);
  if (!rs.ok()) return -1;
  return rs.value()->Integer("N").value_or(-2);
}

std::string IntegrityOf(Database& db) {
  auto rs = db.OpenRecordset("PRAGMA integrity_check", RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status().message();
  return rs.value()->Fields("integrity_check").value().ToDisplay();
}

TEST(LastingWriteError, TheCopyKeepsWhatWasCommittedReadableAndWhole) {
  ASSERT_TRUE(kInstalled);
  struct Case {
    const char* what;
    int after;  // writes that still reach the disk
    int code;
    int failure;
  };
  const Case cases[] = {
      {"the disk full at the first write", 0, SQLITE_FULL, kErrDiskFull},
      {"the disk full half way through the pages", 3, SQLITE_FULL, kErrDiskFull},
      {"the disk full at a late page", 12, SQLITE_FULL, kErrDiskFull},
      {"the disk failing half way through", 3, SQLITE_IOERR_WRITE, kErrDiskIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = CopyTemplate(dir, "BEX_1.MDB");
    {
      Database db = Database::Open(path, OpenMode::kPrivateCopy).value();
      for (int cid = 1; cid <= 9; ++cid) {
        ASSERT_OK(db.Execute("INSERT INTO WBXMR01 (CID, PARTSNO, PTSNAME) VALUES (?, ?, ?)",
                             {cid, "KEPT", std::string(400, 'k')}));
      }
      // A translation's worth of writes in one transaction, over many pages.
      FailingDisk::FailWritesFrom(c.after, c.code);
      ASSERT_OK(db.BeginTrans());
      core::Status s = db.Execute("UPDATE WBXMR01 SET PTSNAME = ?", {std::string(500, 'n')});
      for (int recid = 1; s.ok() && recid <= 60; ++recid) {
        s = db.Execute("INSERT INTO TOKKI_TBL (CID, TOKKI) VALUES (?, ?)",
                       {recid, std::string(300, 't')});
      }
      if (s.ok()) s = db.CommitTrans();
      EXPECT_EQ(s.code(), c.failure) << s.message();
      db.Rollback().IgnoreError();
      EXPECT_GT(FailingDisk::Refused(), 0);
      // Later writes are refused as long as the disk is, and say why.
      EXPECT_EQ(db.Execute("INSERT INTO WBXMR01 (CID) VALUES (10)").code(), c.failure);
      // While the fault lasts the lines stored before read back as they were.
      EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM WBXMR01 WHERE PTSNAME LIKE 'k%'"), 9);
      EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM TOKKI_TBL"), 0);
      EXPECT_EQ(IntegrityOf(db), "ok");
      FailingDisk::Heal();
    }
    // And the file itself, opened again, holds them whole.
    Database again = Database::Open(path, OpenMode::kPrivateCopy).value();
    EXPECT_EQ(IntegrityOf(again), "ok");
    EXPECT_EQ(Count(again, "SELECT COUNT(*) AS N FROM WBXMR01 WHERE PTSNAME LIKE 'k%'"), 9);
    EXPECT_EQ(Count(again, "SELECT COUNT(*) AS N FROM TOKKI_TBL"), 0);
  }
}

// The log grown ahead takes the drive's room only where a wide margin stays beyond it; a drive
// that refuses the growth part way gets back what it took, and the copy goes on. Before, the
// log was grown to its working length on any drive and kept what it had written when the
// drive filled: a small drive was left full for the run's work and every other program.
TEST(GrownLog, TakesTheDrivesRoomOnlyWithAWideMarginAndGivesBackWhatAFailedGrowthWrote) {
  ASSERT_TRUE(kInstalled);
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    const char* what;
    std::uint64_t room;  // free on the copy's drive
    int refuse_after;    // writes of the growth that reach the disk; -1: none refused
    bool grown;
    int failure;
  };
  const Case cases[] = {
      {"a wide drive", kRoomBeyondGrownLog + 8 * kMiB, -1, true, 0},
      {"the margin and less than the growth", kRoomBeyondGrownLog + 2 * kMiB, -1, false, 0},
      {"the margin alone", kRoomBeyondGrownLog, -1, false, 0},
      {"a small drive", 3 * kMiB, -1, false, 0},
      {"no room told", 0, -1, false, 0},
      {"a drive that fills half way", kRoomBeyondGrownLog + 8 * kMiB, 20, false, kErrDiskFull},
      {"a drive that fails half way", kRoomBeyondGrownLog + 8 * kMiB, 20, false, kErrDiskIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = CopyTemplate(dir, "BEX_1.MDB");
    Database db = Database::Open(path, OpenMode::kPrivateCopy).value();
    ASSERT_OK(db.Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (1, 'KEPT')"));
    const std::uintmax_t before = std::filesystem::file_size(path + "-wal");
    if (c.refuse_after >= 0) {
      FailingDisk::FailWritesFrom(c.refuse_after,
                                  c.failure == kErrDiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE);
    }
    const core::Status grown = db.GrowLog(c.room);
    FailingDisk::Heal();
    EXPECT_EQ(grown.code(), c.failure) << grown.message();
    const std::uintmax_t after = std::filesystem::file_size(path + "-wal");
    if (c.grown) {
      EXPECT_GE(after, 1000u * (4096 + 24));
    } else {
      EXPECT_EQ(after, before);
    }
    // The copy goes on as before, whatever the growth met.
    ASSERT_OK(db.Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (2, 'AFTER')"));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM WBXMR01"), 2);
    EXPECT_EQ(IntegrityOf(db), "ok");
  }
}

}  // namespace
}  // namespace workdb
