// A work database that answers as a full disk, and a small drive that fills: the tests of the
// writers of the estimate.
#ifndef TESTS_MAIN_FULL_DISK_H_
#define TESTS_MAIN_FULL_DISK_H_

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/workdb/database.h"
#include "tests/main/test_host.h"
#include "tests/support/failing_disk.h"

namespace testsupport {

// From now on a write of `event` ("INSERT", "UPDATE" or "DELETE") to `table`, for a row for which
// `when` holds (NEW.CID = 2, say), fails as on a full disk: each such write also stores a large
// value in another table, and the file may not grow by a page.
inline void FillTheDiskOnWrites(workdb::Database& db, const std::string& table,
                                const std::string& event, const std::string& when = "1") {
  const std::string sql = "CREATE TRIGGER full_" + table + "_" + event + " AFTER " + event +
                          " ON " + table + " WHEN " + when +
                          " BEGIN INSERT INTO VORNS (COMMENT) VALUES (hex(randomblob(40000))); END";
  ASSERT_TRUE(db.Execute(sql).ok()) << sql;
  auto pages = db.OpenRecordset("PRAGMA page_count", workdb::RecordsetType::kForwardOnly);
  ASSERT_TRUE(pages.ok());
  const std::int64_t count = pages.value()->Integer("page_count").value();
  pages.value()->Close();
  ASSERT_TRUE(db.Execute("PRAGMA max_page_count = " + std::to_string(count)).ok());
}

// The box a refused write of the estimate shows on a full disk.
inline constexpr char kFullDiskBox[] =
    "見積明細を保存できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026";
// The box a refused write of the vehicle header tables (HED_TBL, HED_TBLS) shows on a full disk.
inline constexpr char kFullDiskVehicleBox[] =
    "車両情報を保存できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026";

// A file written on the small drive (MakeTheDriveSmall): each write takes its bytes of the
// drive's room; where they are more than is left, what fits is written and the write fails as on
// a full drive.
class OutputOnTheSmallDrive : public common::OutputFile {
 public:
  explicit OutputOnTheSmallDrive(std::unique_ptr<common::OutputFile> file)
      : file_(std::move(file)) {}
  core::Status Write(std::string_view bytes) override {
    const auto taken =
        static_cast<std::size_t>(FailingDisk::Take(static_cast<sqlite3_int64>(bytes.size())));
    if (taken < bytes.size()) {
      file_->Write(bytes.substr(0, taken)).IgnoreError();
      return core::Status(75, "write: No space left on device", core::CauseOfErrno(ENOSPC));
    }
    return file_->Write(bytes);
  }
  core::Status Close() override { return file_->Close(); }
  void Discard() override { file_->Discard(); }

 private:
  std::unique_ptr<common::OutputFile> file_;
};

// From now on the drive of the run holds `bytes` free (until FailingDisk::Heal): the work
// database's files and every file the program writes through `host` take from it, and `host`
// reports what is left as the drives' free space.
inline void MakeTheDriveSmall(common::TestHost& host, sqlite3_int64 bytes) {
  FailingDisk::LimitRoom(bytes);
  host.free_space = [](std::string_view) -> std::optional<std::uint64_t> {
    const std::optional<sqlite3_int64> room = FailingDisk::Room();
    if (!room) return std::nullopt;
    return static_cast<std::uint64_t>(*room);
  };
  host.wrap_output = [](std::unique_ptr<common::OutputFile> file) {
    return std::unique_ptr<common::OutputFile>(
        std::make_unique<OutputOnTheSmallDrive>(std::move(file)));
  };
}

// A fixture of the screens on the run's own copy, opened as the start-up opens it, on a disk
// that can be made to refuse every write from a chosen moment on (FailingDisk). The fixture
// opens its work database as CopyMode() says.
template <class Fixture>
class OnTheRunsCopy : public Fixture {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(FailingDisk::Install()); }
  workdb::OpenMode CopyMode() override { return workdb::OpenMode::kPrivateCopy; }
  void TearDown() override {
    FailingDisk::Heal();
    Fixture::TearDown();
  }
};

}  // namespace testsupport

#endif  // TESTS_MAIN_FULL_DISK_H_
