#include "platform/winapi/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

}  // namespace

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
  std::string path =
      root.RuntimeDir() + "/bexmora-" + std::string(kind) + "-" + Escape(name) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return core::Status(kErrPathFileAccess, path + ": cannot be created");
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return core::Status(kErrAlreadyExists, std::string(name) + " exists");
    return core::Status(kErrPathFileAccess, path + ": cannot be locked");
  }
  return NamedLock(fd);
}

core::Result<NamedLock> AcquireSingleInstance(const Root& root, std::string_view program) {
  std::string name(program);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name.size() > 4 && name.substr(name.size() - 4) == ".EXE") name.resize(name.size() - 4);
  return AcquireLock(root, "instance", name);
}

core::Result<NamedLock> CreateNamedMutex(const Root& root, std::string_view name) {
  return AcquireLock(root, "mutex", name);
}

}  // namespace winapi
