#include "platform/workdb/lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "platform/workdb/database.h"
#include "tests/platform/workdb/test_util.h"

namespace workdb {
namespace {

using workdb_test::CopyTemplate;
using workdb_test::ScratchDir;

// A drive with all the room a grown log asks.
constexpr std::uint64_t kWideDrive = std::uint64_t{1} << 40;

TEST(LockPathTest, ExtensionBecomesLdb) {
  const struct {
    const char* db;
    const char* lock;
  } cases[] = {
      {"/v/BEX_1.MDB", "/v/BEX_1.LDB"}, {"/v/bextbl2.mdb", "/v/bextbl2.ldb"},
      {"/v/Bex.Mdb", "/v/Bex.ldb"},     {"/v/noext", "/v/noext.ldb"},
      {"/v.d/noext", "/v.d/noext.ldb"},
  };
  for (const auto& c : cases) EXPECT_EQ(LockPathFor(c.db), c.lock) << c.db;
}

TEST(LockFileTest, HoldsAreSharedInProcessAndTheLastDeletesTheFile) {
  ScratchDir dir;
  std::string db = dir.File("BEX_1.MDB");
  std::string lock = dir.File("BEX_1.LDB");
  EXPECT_FALSE(IsHeldByLiveProgram(db));
  core::Result<LockFile> first = LockFile::Acquire(lock);
  ASSERT_OK(first);
  EXPECT_TRUE(std::filesystem::exists(lock));
  EXPECT_TRUE(IsHeldByLiveProgram(db));
  core::Result<LockFile> second = LockFile::Acquire(lock);
  ASSERT_OK(second);
  first.value().Release();
  EXPECT_TRUE(IsHeldByLiveProgram(db));
  second.value().Release();
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_FALSE(IsHeldByLiveProgram(db));
}

// A child process that runs `work` and then waits to be killed, with what the work opened still
// open (it is never closed: the kill is the child's end). The work's answer, a plain value, comes
// back through a pipe into `answer`. Gives the child's id, or -1 when no answer came.
template <class T>
pid_t StartChildThatWaits(const std::function<T()>& work, T& answer) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    const T answered = work();
    if (::write(ready[1], &answered, sizeof answered) != sizeof answered) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  const bool came = ::read(ready[0], &answer, sizeof answer) == sizeof answer;
  ::close(ready[0]);
  if (!came) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// A child process that takes the lock of `db` (by opening it as a database) and waits to be killed.
pid_t HoldInChild(const std::string& db) {
  bool opened = false;
  pid_t pid = StartChildThatWaits<bool>(
      [&] { return (new core::Result<Database>(Database::Open(db)))->ok(); }, opened);
  if (pid > 0 && !opened) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(LockFileTest, HeldByAnotherProcessUntilItIsKilled) {
  ScratchDir dir;
  std::string db = CopyTemplate(dir, "BEX_2.MDB");
  pid_t child = HoldInChild(db);
  ASSERT_GT(child, 0);

  EXPECT_TRUE(IsHeldByLiveProgram(db));
  EXPECT_EQ(LockFile::Acquire(LockPathFor(db)).status().code(), kErrFileInUse);
  EXPECT_EQ(Database::Open(db).status().code(), kErrFileInUse);
  EXPECT_EQ(CompactDatabase(db, dir.File("bextbl2.mdb")).code(), kErrFileInUse);
  // The probe itself must not have taken or broken the other program's lock.
  EXPECT_TRUE(IsHeldByLiveProgram(db));

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A crashed program leaves its lock file behind, but no lock on it.
  EXPECT_TRUE(std::filesystem::exists(LockPathFor(db)));
  EXPECT_FALSE(IsHeldByLiveProgram(db));
  core::Result<LockFile> taken = LockFile::Acquire(LockPathFor(db));
  ASSERT_OK(taken);
  // The clean-up's order: take the lock, delete the copy, let go (which deletes the lock file).
  std::filesystem::remove(db);
  taken.value().Release();
  EXPECT_FALSE(std::filesystem::exists(LockPathFor(db)));
}

// Programs starting together, each taking the first slot whose lock it gets, as the start-up
// does, end up in different slots.
TEST(LockFileTest, ProgramsStartingTogetherTakeDifferentSlots) {
  ScratchDir dir;
  constexpr int kPrograms = 4;
  int report[2];
  int release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      ::close(release[1]);
      char slot = '0';
      std::vector<LockFile> held;
      for (int n = 1; n <= 9 && slot == '0'; ++n) {
        core::Result<LockFile> lock =
            LockFile::Acquire(dir.File("BEX_" + std::to_string(n) + ".LDB"));
        if (lock.ok()) {
          held.push_back(std::move(lock).value());
          slot = static_cast<char>('0' + n);
        }
      }
      if (::write(report[1], &slot, 1) != 1) ::_exit(2);
      char c;
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);  // the kernel drops the lock
    }
    children.push_back(pid);
  }
  ::close(report[1]);
  ::close(release[0]);
  std::set<char> slots;
  for (int p = 0; p < kPrograms; ++p) {
    char slot = 0;
    ASSERT_EQ(::read(report[0], &slot, 1), 1);
    EXPECT_NE(slot, '0');
    slots.insert(slot);
  }
  EXPECT_EQ(slots, (std::set<char>{'1', '2', '3', '4'}));
  ::close(release[1]);
  ::close(report[0]);
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
}

TEST(LockFileTest, ASlotHeldBeforeItsDatabaseOpensStaysHeldAcrossReopen) {
  ScratchDir dir;
  std::string db = CopyTemplate(dir, "BEX_3.MDB");
  core::Result<LockFile> slot = LockFile::Acquire(LockPathFor(db));
  ASSERT_OK(slot);
  {
    core::Result<Database> opened = Database::Open(db);
    ASSERT_OK(opened);
  }
  // Closing the database does not free the slot while the start-up still holds it.
  EXPECT_TRUE(IsHeldByLiveProgram(db));
  EXPECT_TRUE(std::filesystem::exists(LockPathFor(db)));
  slot.value().Release();
  EXPECT_FALSE(IsHeldByLiveProgram(db));
}

// The run's private copy, written in a child that is killed in the middle of its work: no
// journal of old pages is left beside the copy that a later open would play back, and the copy
// (with the log of its committed changes beside it, which is the copy's own and goes with it
// at the next start) still holds what was committed and nothing of the open transaction.
TEST(PrivateCopyTest, AProgramKilledDuringAWriteLeavesNoJournal) {
  ScratchDir dir;
  std::string db = CopyTemplate(dir, "BEX_4.MDB");
  bool written = false;
  pid_t child = StartChildThatWaits<bool>(
      [&] {
        auto& opened = *new core::Result<Database>(Database::Open(db, OpenMode::kPrivateCopy));
        bool ok =
            opened.ok() &&
            opened.value().Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (1, 'KEPT')").ok() &&
            opened.value().BeginTrans().ok();
        for (int cid = 2; ok && cid < 400; ++cid) {
          ok = opened.value()
                   .Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (?, ?)",
                            {cid, std::string(200, 'x')})
                   .ok();
        }
        return ok;
      },
      written);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(written);
  for (const char* suffix : {"-journal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(db + suffix)) << suffix << " while writing";
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  for (const char* suffix : {"-journal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(db + suffix)) << suffix << " after the kill";
  }
  core::Result<Database> reopened = Database::Open(db, OpenMode::kPrivateCopy);
  ASSERT_OK(reopened);
  auto rs = reopened.value().OpenRecordset("WBXMR01", RecordsetType::kTable);
  ASSERT_OK(rs);
  EXPECT_EQ(rs.value()->RecordCount(), 1);
  EXPECT_EQ(rs.value()->Text("PARTSNO").value(), "KEPT");
  // Undoing still works on the private copy.
  ASSERT_OK(reopened.value().BeginTrans());
  ASSERT_OK(reopened.value().Execute("DELETE FROM WBXMR01"));
  ASSERT_OK(reopened.value().Rollback());
  EXPECT_EQ(reopened.value().OpenRecordset("WBXMR01", RecordsetType::kTable).value()->RecordCount(),
            1);
  // Closed, the copy is a plain file again, with nothing beside it.
  rs.value()->Close();
  reopened.value().Close();
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(db + suffix)) << suffix << " after the close";
  }
}

// The private copy's log grown ahead: as long as a run's writes make it, written in place from
// then on, and what was committed before and after is still there when the program is killed
// (the zeros beyond the last commit read as the log's end).
TEST(PrivateCopyTest, ALogGrownAheadIsWrittenInPlaceAndKeepsTheCommits) {
  ScratchDir dir;
  std::string db = CopyTemplate(dir, "BEX_5.MDB");
  using Sizes = std::array<std::uintmax_t, 2>;
  Sizes sizes{};
  pid_t child = StartChildThatWaits<Sizes>(
      [&] {
        auto& opened = *new core::Result<Database>(Database::Open(db, OpenMode::kPrivateCopy));
        bool ok =
            opened.ok() &&
            opened.value().Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (1, 'KEPT')").ok() &&
            opened.value().GrowLog(kWideDrive).ok();
        Sizes grown{ok ? std::filesystem::file_size(db + "-wal") : 0, 0};
        for (int cid = 2; ok && cid <= 300; ++cid) {
          ok = opened.value()
                   .Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (?, 'MORE')", {cid})
                   .ok();
        }
        ok = ok && opened.value().BeginTrans().ok() &&
             opened.value().Execute("INSERT INTO WBXMR01 (CID, PARTSNO) VALUES (301, 'OPEN')").ok();
        grown[1] = ok ? std::filesystem::file_size(db + "-wal") : 0;
        return grown;
      },
      sizes);
  ASSERT_GT(child, 0);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // A thousand pages of 4 KiB and their headers, the length at which the log goes back into the
  // file and starts again.
  EXPECT_GE(sizes[0], 1000u * (4096 + 24)) << "the log after it was grown";
  EXPECT_EQ(sizes[1], sizes[0]) << "the log after 300 commits";

  core::Result<Database> reopened = Database::Open(db, OpenMode::kPrivateCopy);
  ASSERT_OK(reopened);
  auto count = [&](const char* partsno) {
    auto rs = reopened.value().OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01 WHERE PARTSNO = ?",
                                             RecordsetType::kForwardOnly, {std::string(partsno)});
    return rs.ok() ? rs.value()->Integer("N").value_or(-1) : -1;
  };
  EXPECT_EQ(count("KEPT"), 1);
  EXPECT_EQ(count("MORE"), 299);
  EXPECT_EQ(count("OPEN"), 0);
}

// A shared file has no log of its own to grow.
TEST(PrivateCopyTest, ASharedFileHasNoLogToGrow) {
  ScratchDir dir;
  std::string db = CopyTemplate(dir, "BEX_6.MDB");
  core::Result<Database> opened = Database::Open(db);
  ASSERT_OK(opened);
  ASSERT_OK(opened.value().GrowLog(kWideDrive));
  EXPECT_FALSE(std::filesystem::exists(db + "-wal"));
}

}  // namespace
}  // namespace workdb
