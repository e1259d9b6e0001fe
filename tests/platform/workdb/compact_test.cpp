#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/workdb/database.h"
#include "tests/platform/workdb/test_util.h"

namespace workdb {
namespace {

using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

class CompactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = CopyTemplate(dir_, "BEX_1.MDB");
    target_ = dir_.File("bextbl2.mdb");
    core::Result<Database> db = Database::Open(source_);
    ASSERT_OK(db);
    for (int i = 1; i <= 50; ++i) {
      ASSERT_OK(db.value().Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (?, ?)",
                                   {i, std::string(200, 'x')}));
    }
    ASSERT_OK(db.value().Execute("DELETE FROM WBXMR01 WHERE CID > 1"));
  }

  ScratchDir dir_;
  std::string source_;
  std::string target_;
};

TEST_F(CompactTest, CompactsAClosedFileIntoANewOne) {
  ASSERT_OK(CompactDatabase(source_, target_));
  EXPECT_LT(std::filesystem::file_size(target_), std::filesystem::file_size(source_));
  core::Result<Database> db = Database::Open(target_);
  ASSERT_OK(db);
  auto rs = db.value().OpenRecordset("WBXMR01", RecordsetType::kTable);
  ASSERT_OK(rs);
  EXPECT_EQ(rs.value()->RecordCount(), 1);
  EXPECT_TRUE(db.value().OpenRecordset("VORNS").ok());  // every table came along
}

// The run's copy, written ahead to its log while it was open, is a plain file again once closed:
// the compaction reads it whole and leaves nothing beside it; written as a private copy again
// (no waiting for the disk), the compacted file holds all of it.
TEST_F(CompactTest, CompactsTheRunsCopyOnceClosed) {
  {
    Database copy = Database::Open(source_, OpenMode::kPrivateCopy).value();
    ASSERT_OK(copy.Execute("INSERT INTO WBXMR01 (CID, PTSNAME) VALUES (2, 'kept')"));
  }
  ASSERT_OK(CompactDatabase(source_, target_, OpenMode::kPrivateCopy));
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(source_ + suffix)) << suffix;
  }
  Database db = Database::Open(target_).value();
  EXPECT_EQ(db.OpenRecordset("WBXMR01", RecordsetType::kTable).value()->RecordCount(), 2);
}

TEST_F(CompactTest, RefusesAnExistingTarget) {
  for (const char* content : {"", "left over"}) {
    SCOPED_TRACE(content);
    std::ofstream(target_) << content;
    EXPECT_EQ(CompactDatabase(source_, target_).code(), kErrDatabaseExists);
    std::ifstream in(target_);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, content);
  }
}

TEST_F(CompactTest, AFailedCompactionLeavesNoTarget) {
  // A file that is no database, and a database cut short: the compaction fails and leaves
  // nothing behind, so that the next attempt is not refused for a half-written target.
  std::ofstream(dir_.File("GARBAGE.MDB")) << std::string(8192, 'x');
  std::filesystem::copy_file(source_, dir_.File("CUT.MDB"));
  std::filesystem::resize_file(dir_.File("CUT.MDB"), 4096);
  for (const char* name : {"GARBAGE.MDB", "CUT.MDB"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CompactDatabase(dir_.File(name), target_).code(), kErrUnrecognizedFormat);
    EXPECT_FALSE(std::filesystem::exists(target_));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            3);  // BEX_1.MDB, GARBAGE.MDB, CUT.MDB
  EXPECT_OK(CompactDatabase(source_, target_));
}

TEST_F(CompactTest, RefusesAMissingOrOpenSource) {
  EXPECT_EQ(CompactDatabase(dir_.File("BEX_5.MDB"), target_).code(), kErrFileNotFound);
  core::Result<Database> open = Database::Open(source_);
  ASSERT_OK(open);
  EXPECT_EQ(CompactDatabase(source_, target_).code(), kErrFileInUse);
  EXPECT_FALSE(std::filesystem::exists(target_));
  open.value().Close();
  // The start-up's own hold on its slot does not count as the file being open.
  core::Result<LockFile> slot = LockFile::Acquire(LockPathFor(source_));
  ASSERT_OK(slot);
  EXPECT_OK(CompactDatabase(source_, target_));
}

}  // namespace
}  // namespace workdb
