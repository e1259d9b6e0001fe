// The running copies of a program, named mutexes between programs, and folders held by one
// program at a time.
//
// All are flocks: the kernel releases them when the process ends, however it ends, so a crashed
// copy never blocks the next start. The copies and the mutexes lock a file in the root's runtime
// directory ($XDG_RUNTIME_DIR, else the root): every running copy holds a shared lock on its
// program's file; a mutex is an exclusive lock. A folder is held by a write lock on a file in it
// (kFolderHoldFile), so that every program that may write in the folder, of any user, meets the
// same lock, and none that may only read it can take it.
#ifndef PLATFORM_WINAPI_INSTANCE_H_
#define PLATFORM_WINAPI_INSTANCE_H_

#include <string_view>

#include "platform/core/status.h"
#include "platform/winapi/paths.h"

namespace winapi {

// The platform's "already exists" error number.
inline constexpr int kErrAlreadyExists = 183;

// A held lock; released when destroyed (or when the process ends).
struct RunningCopy;

class NamedLock {
 public:
  NamedLock(NamedLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  NamedLock& operator=(NamedLock&& other) noexcept;
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;
  ~NamedLock();

 private:
  friend core::Result<NamedLock> AcquireLockIn(std::string_view, std::string_view,
                                               std::string_view);
  friend core::Result<RunningCopy> JoinRunningCopies(const Root&, std::string_view);
  friend core::Result<NamedLock> HoldFolder(const Root&, std::string_view);
  explicit NamedLock(int fd) : fd_(fd) {}
  int fd_;
};

// This copy's place among the running copies of a program (its name compared without case, with
// or without ".exe"): the copy holds it until it ends. `others_running` tells whether any other
// copy held its place when this one joined — every copy that still runs counts, whichever
// started first. Fails with 75 when the lock file cannot be made or locked.
struct RunningCopy {
  NamedLock lock;
  bool others_running = false;
};
core::Result<RunningCopy> JoinRunningCopies(const Root& root, std::string_view program);

// CreateMutex with a name, for its "already existed" answer: fails with kErrAlreadyExists while
// another process holds a mutex of that name (compared exactly).
core::Result<NamedLock> CreateNamedMutex(const Root& root, std::string_view name);

// The file in a held folder whose write lock (an open-file-description lock of fcntl) is the
// hold. It is made with write permission for those who may write the folder and read permission
// for nobody, and never opened through a link. One that others may read is replaced by a fresh
// one, made under kFolderHoldReplacement and renamed into its place by one copy at a time.
inline constexpr char kFolderHoldFile[] = "BXMRHOLD.LCK";
inline constexpr char kFolderHoldReplacement[] = "BXMRHOLD.NEW";

// The folder `path` (a Windows path) for this holder alone, taken without waiting: fails with
// kErrAlreadyExists while another program, or another hold in this one, has it; 76 when the
// folder is missing; 75 when it cannot be held, about the hold's file (its Windows path) with
// the cause: the file cannot be made, opened or replaced, a link, a folder or no plain file is
// in its place, or the file system takes no lock.
core::Result<NamedLock> HoldFolder(const Root& root, std::string_view path);

// The common part: `kind` keeps instance and mutex names apart.
core::Result<NamedLock> AcquireLock(const Root& root, std::string_view kind, std::string_view name);
// The same in a runtime directory given as a host folder (the exchange's servers).
core::Result<NamedLock> AcquireLockIn(std::string_view runtime_dir, std::string_view kind,
                                      std::string_view name);

// The host path of the file "bexmora-<kind>-<name>.<extension>" in the runtime directory; the
// name is escaped into a safe file name (%XX for bytes other than letters, digits, "-", "_" and
// an inner ".").
std::string RuntimeFile(std::string_view runtime_dir, std::string_view kind, std::string_view name,
                        std::string_view extension);

}  // namespace winapi

#endif  // PLATFORM_WINAPI_INSTANCE_H_
