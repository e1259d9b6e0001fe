#include "platform/winapi/instance.h"

#include <fcntl.h>
#include <sys/file.h>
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
  // Opened for reading only: nothing is written through it, and a folder cannot be opened so
  // as to make or change a file.
  const int fd = ::open(host.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      return core::Status(kErrPathNotFound, std::string(path) + ": no such folder");
    }
    return core::Status(kErrPathFileAccess, std::string(path) + ": cannot be opened: " +
                                                std::strerror(err));
  }
  if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return core::Status(kErrAlreadyExists, std::string(path) + " is held");
    return core::Status(kErrPathFileAccess, std::string(path) + ": cannot be locked: " +
                                                std::strerror(err));
  }
  return NamedLock(fd);
}

core::Result<NamedLock> CreateNamedMutex(const Root& root, std::string_view name) {
  return AcquireLock(root, "mutex", name);
}

}  // namespace winapi
