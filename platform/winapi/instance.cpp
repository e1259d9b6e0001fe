#include "platform/winapi/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

core::Result<NamedLock> HoldFolder(const Root& root, std::string_view path) {
  core::Result<std::string> host = root.Map(path);
  if (!host.ok()) return host.status();
  struct stat folder {};
  if (::stat(host.value().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    return core::Status(kErrPathNotFound, std::string(path) + ": no such folder");
  }
  // The hold is a write lock on a file in the folder. A lock on the folder itself could be taken
  // by anybody who may read it, and so refuse every request of those who write it. A write lock
  // needs the file opened for writing, and the file is made so that nobody may read it (to take
  // a lock of another kind in the way) and only those who may write the folder may write it.
  // Never through a link planted in its place.
  const std::string file = host.value() + "/" + kFolderHoldFile;
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0200);
  if (fd < 0) {
    const int err = errno;
    return core::Status(kErrPathFileAccess, std::string(path) + "\\" + kFolderHoldFile +
                                                ": cannot be opened: " + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return core::Status(kErrPathFileAccess,
                        std::string(path) + "\\" + kFolderHoldFile + ": not a plain file");
  }
  if (st.st_uid == ::geteuid()) {
    // In the folder's group, so that the group's writers may write it too; a user who is no
    // member of it cannot give it so, and the file stays in this user's group.
    if (st.st_gid != folder.st_gid && ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0) {
    }
    const mode_t writers = folder.st_mode & 0222;
    if ((st.st_mode & 07777) != writers) ::fchmod(fd, writers);
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EACCES) {
      return core::Status(kErrAlreadyExists, std::string(path) + " is held");
    }
    return core::Status(kErrPathFileAccess, std::string(path) + ": cannot be locked: " +
                                                std::strerror(err));
  }
  return NamedLock(fd);
}

core::Result<NamedLock> CreateNamedMutex(const Root& root, std::string_view name) {
  return AcquireLock(root, "mutex", name);
}

}  // namespace winapi
