// The lock file beside an open database file.
//
// While a program works on a database copy it holds an exclusive flock on the lock file beside it
// (BEX_1.LDB beside BEX_1.MDB). On Linux an open file can be deleted, so the lock, not the open
// file, is what tells other programs that a copy is in use: a copy counts as taken while its lock
// is held, and a clean-up deletes a copy only after taking its lock itself. The kernel drops the
// lock of a program that dies, so a copy left by a crash is free again at once.
//
// Holds are per process: a second LockFile::Acquire of a path this process already holds shares
// the hold, and the file is deleted and unlocked when the last holder lets go. Call from one
// thread.
#ifndef PLATFORM_WORKDB_LOCK_FILE_H_
#define PLATFORM_WORKDB_LOCK_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace workdb {

// The lock file's path for a database path: the extension replaced by ".LDB" (".ldb" when the
// extension is not upper case), or ".ldb" appended when there is none.
std::string LockPathFor(std::string_view db_path);

class LockFile {
 public:
  LockFile() = default;  // holds nothing

  // Creates lock_path when missing and takes its exclusive lock without waiting. Fails with
  // kErrFileInUse when another process holds it, kErrPathAccess when it cannot be created.
  static core::Result<LockFile> Acquire(const std::string& lock_path);

  bool held() const { return holder_ != nullptr; }
  // Lets go of this hold; the last hold of the process deletes the file, then unlocks it.
  void Release() { holder_.reset(); }

  struct Holder;

 private:
  explicit LockFile(std::shared_ptr<Holder> holder) : holder_(std::move(holder)) {}
  std::shared_ptr<Holder> holder_;
};

// True when the database file's lock is held, by a live program or by this process.
bool IsHeldByLiveProgram(const std::string& db_path);

// True when this process itself holds the lock file (internal to the layer and its tests).
bool IsHeldByThisProcess(const std::string& lock_path);

}  // namespace workdb

#endif  // PLATFORM_WORKDB_LOCK_FILE_H_
