#include "platform/winapi/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/plain_file.h"

namespace winapi {
namespace {

// Any name becomes a safe file name: bytes other than letters, digits, "-", "_" and "." are
// written as %XX.
std::string Escape(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || (c == '.' && !out.empty())) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

int Flock(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::string RuntimeFile(std::string_view runtime_dir, std::string_view kind, std::string_view name,
                        std::string_view extension) {
  return std::string(runtime_dir) + "/bexmora-" + std::string(kind) + "-" + Escape(name) + "." +
         std::string(extension);
}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

NamedLock::~NamedLock() {
  if (fd_ >= 0) ::close(fd_);
}

core::Result<NamedLock> AcquireLock(const Root& root, std::string_view kind,
                                    std::string_view name) {
  return AcquireLockIn(root.RuntimeDir(), kind, name);
}

core::Result<NamedLock> AcquireLockIn(std::string_view runtime_dir, std::string_view kind,
                                      std::string_view name) {
  std::string path = RuntimeFile(runtime_dir, kind, name, "lock");
  // A link in the lock file's place is never followed: the lock would be taken on, or a file
  // made at, whatever the link names.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return core::Status(kErrPathFileAccess, path + ": cannot be created");
  if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return core::Status(kErrAlreadyExists, std::string(name) + " exists");
    return core::Status(kErrPathFileAccess, path + ": cannot be locked");
  }
  return NamedLock(fd);
}

core::Result<RunningCopy> JoinRunningCopies(const Root& root, std::string_view program) {
  std::string name(program);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name.size() > 4 && name.substr(name.size() - 4) == ".EXE") name.resize(name.size() - 4);
  // The gate keeps two copies that start at once from testing at the same moment: the test takes
  // the copies' lock exclusively for an instant, and turning that into the shared hold is not one
  // step for the kernel.
  const std::string gate_path = RuntimeFile(root.RuntimeDir(), "instance-gate", name, "lock");
  const std::string path = RuntimeFile(root.RuntimeDir(), "instance", name, "lock");
  const int gate = ::open(gate_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (gate < 0) return core::Status(kErrPathFileAccess, gate_path + ": cannot be created");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    ::close(gate);
    return core::Status(kErrPathFileAccess, path + ": cannot be created");
  }
  RunningCopy copy{NamedLock(fd)};
  bool joined = Flock(gate, LOCK_EX) == 0;
  if (joined) {
    copy.others_running = Flock(fd, LOCK_EX | LOCK_NB) != 0;
    joined = Flock(fd, LOCK_SH) == 0;
  }
  ::close(gate);
  if (!joined) return core::Status(kErrPathFileAccess, path + ": cannot be locked");
  return copy;
}

namespace {

// How often a hold is tried while its file changes hands under it (other copies putting a
// fresh one in place) before it is told as held by another copy.
constexpr int kHoldAttempts = 4;

// The folder being held: its hold's file, as this machine and as the program name it.
struct Hold {
  std::string_view path;  // the folder (a Windows path)
  struct stat folder;
  std::string host_dir;
  std::string File(const char* name) const { return host_dir + "/" + name; }
  std::string Told(const char* name) const { return std::string(path) + "\\" + name; }
};

// The attempt's end: the hold (the open hold's file under its lock), or a failure; nothing when
// the file changed hands meanwhile and the hold is tried again.
using Attempt = std::optional<core::Result<int>>;

core::Status HeldByAnother(const Hold& hold) {
  return core::Status(kErrAlreadyExists, std::string(hold.path) + " is held");
}

core::Status Failure(const Hold& hold, const char* name, int err, core::Cause cause) {
  return core::Status(kErrPathFileAccess, hold.Told(name) + ": " + std::strerror(err), cause)
      .About(hold.Told(name));
}
core::Status Failure(const Hold& hold, const char* name, int err) {
  return Failure(hold, name, err, core::CauseOfErrno(err));
}

// The permissions of a hold's file: write for the classes that may write the folder (its
// group's only while the file is in the folder's group), read for nobody.
mode_t HoldMode(const struct stat& folder, gid_t file_group) {
  mode_t mode = folder.st_mode & 0222;
  if (file_group != folder.st_gid) mode &= ~static_cast<mode_t>(S_IWGRP);
  return mode;
}

// A hold's file that only the folder's writers can open: one plain file of one name, with no
// permission beyond HoldMode. Any other (readable by others: planted so, or left so by a
// restore) may already be open in the hands of a user who may only read the folder, whose read
// lock on it would keep every hold out, however its permissions are set now.
bool OnlyWritersOpen(const struct stat& st, const struct stat& folder) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         (st.st_mode & 07777 & ~HoldMode(folder, st.st_gid)) == 0;
}

// A hold's file of this user gets the folder's group (where this user may give it so) and
// HoldMode, so that the group's writers may open it too.
void FitToFolder(int fd, const struct stat& st, const struct stat& folder) {
  if (st.st_uid != ::geteuid()) return;
  gid_t group = st.st_gid;
  if (group != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) == 0) {
    group = folder.st_gid;
  }
  const mode_t mode = HoldMode(folder, group);
  if ((st.st_mode & 07777) != mode) ::fchmod(fd, mode);
}

// The hold as the write lock on `fd`, the file under the hold's name.
Attempt LockHoldFile(const Hold& hold, int fd) {
  const int err = core::LockWholeFile(fd);
  if (err == 0 && core::NamesFile(hold.File(kFolderHoldFile), fd)) return fd;
  ::close(fd);
  if (err == EAGAIN || err == EACCES) return HeldByAnother(hold);
  if (err != 0) return Failure(hold, kFolderHoldFile, err, core::Cause::kNoLock);
  return std::nullopt;
}

// Puts a fresh hold's file in the place of one that others may read, and holds it. Copies that
// find the same file at the same moment take turns: only the copy that holds the write lock on
// kFolderHoldReplacement (the file that is to take the place) puts a file in place, and only
// over a file found wanting, so no replacement ever goes over a file that a copy holds.
Attempt ReplaceHoldFile(const Hold& hold) {
  const std::string fresh = hold.File(kFolderHoldReplacement);
  const int fd =
      ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0200);
  if (fd < 0) {
    if (errno != EEXIST) return Failure(hold, kFolderHoldReplacement, errno);
    // Another copy's turn, or what a copy killed in its turn left, which goes; so does a link
    // or a FIFO that a writer of the folder left under the name, which no copy holds.
    const int left =
        ::open(fresh.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (left < 0) {
      const int err = errno;
      if (err == ENOENT) return std::nullopt;  // its turn ended meanwhile
      if (err != ELOOP && err != ENXIO) return Failure(hold, kFolderHoldReplacement, err);
      ::unlink(fresh.c_str());
      return std::nullopt;
    }
    const int err = core::LockWholeFile(left);
    if (err == 0 && core::NamesFile(fresh, left)) ::unlink(fresh.c_str());
    ::close(left);
    if (err == EAGAIN || err == EACCES) return HeldByAnother(hold);
    if (err != 0) return Failure(hold, kFolderHoldReplacement, err, core::Cause::kNoLock);
    return std::nullopt;
  }
  const int err = core::LockWholeFile(fd);
  if (err != 0 || !core::NamesFile(fresh, fd)) {
    ::close(fd);
    if (err == 0 || err == EAGAIN || err == EACCES) return std::nullopt;
    return Failure(hold, kFolderHoldFile, err, core::Cause::kNoLock);
  }
  struct stat made {};
  if (::fstat(fd, &made) == 0) FitToFolder(fd, made, hold.folder);
  const std::string file = hold.File(kFolderHoldFile);
  struct stat there {};
  const bool wanting = ::lstat(file.c_str(), &there) == 0 && S_ISREG(there.st_mode) &&
                       !OnlyWritersOpen(there, hold.folder);
  if (!wanting || ::rename(fresh.c_str(), file.c_str()) != 0) {
    const int failed = wanting ? errno : 0;
    ::unlink(fresh.c_str());
    ::close(fd);
    if (!wanting) return std::nullopt;
    return Failure(hold, kFolderHoldFile, failed);
  }
  return LockHoldFile(hold, fd);
}

Attempt TryHold(const Hold& hold) {
  const std::string file = hold.File(kFolderHoldFile);
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0200);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    // One that this user may not open, but others may read.
    if (err == EACCES && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        !OnlyWritersOpen(st, hold.folder)) {
      return ReplaceHoldFile(hold);
    }
    return Failure(hold, kFolderHoldFile, err);
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failure(hold, kFolderHoldFile, ENXIO);
  }
  if (!OnlyWritersOpen(st, hold.folder)) {
    ::close(fd);
    return ReplaceHoldFile(hold);
  }
  FitToFolder(fd, st, hold.folder);
  return LockHoldFile(hold, fd);
}

}  // namespace

core::Result<NamedLock> HoldFolder(const Root& root, std::string_view path) {
  core::Result<std::string> host = root.Map(path);
  if (!host.ok()) return host.status();
  Hold hold{path, {}, host.value()};
  if (::stat(hold.host_dir.c_str(), &hold.folder) != 0 || !S_ISDIR(hold.folder.st_mode)) {
    return core::Status(kErrPathNotFound, std::string(path) + ": no such folder");
  }
  // The hold is a write lock on a file in the folder. A lock on the folder itself could be taken
  // by anybody who may read it, and so refuse every request of those who write it. A write lock
  // needs the file opened for writing, and the file is one that nobody may read (to take a lock
  // of another kind in the way) and only those who may write the folder may write. Never
  // through a link planted in its place.
  for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
    const Attempt taken = TryHold(hold);
    if (!taken) continue;
    if (!taken->ok()) return taken->status();
    return NamedLock(taken->value());
  }
  return HeldByAnother(hold);
}

core::Result<NamedLock> CreateNamedMutex(const Root& root, std::string_view name) {
  return AcquireLock(root, "mutex", name);
}

}  // namespace winapi
