#include "platform/workdb/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/workdb/errors.h"

namespace workdb {

struct LockFile::Holder {
  Holder(int fd, std::string path, std::string key)
      : fd(fd), path(std::move(path)), key(std::move(key)) {}
  ~Holder();
  int fd;
  std::string path;
  std::string key;
};

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<LockFile::Holder>>& Registry() {
  static std::map<std::string, std::weak_ptr<LockFile::Holder>> r;
  return r;
}

std::string KeyFor(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  if (ec) return path;
  return canonical.string();
}

}  // namespace

LockFile::Holder::~Holder() {
  {
    std::lock_guard<std::mutex> guard(RegistryMutex());
    auto it = Registry().find(key);
    if (it != Registry().end() && it->second.expired()) Registry().erase(it);
  }
  // Delete while still locked: whoever opened the file meanwhile finds, once it gets the lock,
  // that the path no longer names the file it locked, and starts again.
  ::unlink(path.c_str());
  ::close(fd);
}

std::string LockPathFor(std::string_view db_path) {
  std::string p(db_path);
  std::size_t slash = p.find_last_of('/');
  std::size_t dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return p + ".ldb";
  bool upper = true;
  for (std::size_t i = dot + 1; i < p.size(); ++i) {
    if (std::islower(static_cast<unsigned char>(p[i]))) upper = false;
  }
  return p.substr(0, dot) + (upper ? ".LDB" : ".ldb");
}

core::Result<LockFile> LockFile::Acquire(const std::string& lock_path) {
  std::string key = KeyFor(lock_path);
  std::lock_guard<std::mutex> guard(RegistryMutex());
  if (auto held = Registry()[key].lock()) return LockFile(std::move(held));

  // A holder that lets go deletes the file before unlocking it; a lock taken on a file that has
  // meanwhile left its path is worthless, so open again. A few rounds settle any such race.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      return core::Status(kErrPathAccess,
                          "Cannot create lock file " + lock_path + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        return core::Status(kErrFileInUse, "File already in use: " + lock_path);
      }
      return core::Status(kErrPathAccess, "Cannot lock " + lock_path + ": " + std::strerror(err));
    }
    struct stat by_fd {};
    struct stat by_path {};
    if (::fstat(fd, &by_fd) == 0 && ::stat(lock_path.c_str(), &by_path) == 0 &&
        by_fd.st_dev == by_path.st_dev && by_fd.st_ino == by_path.st_ino) {
      auto holder = std::make_shared<Holder>(fd, lock_path, key);
      Registry()[key] = holder;
      return LockFile(std::move(holder));
    }
    ::close(fd);
  }
  return core::Status(kErrFileInUse, "Lock file keeps changing: " + lock_path);
}

bool IsHeldByThisProcess(const std::string& lock_path) {
  std::lock_guard<std::mutex> guard(RegistryMutex());
  auto it = Registry().find(KeyFor(lock_path));
  return it != Registry().end() && !it->second.expired();
}

bool IsHeldByLiveProgram(const std::string& db_path) {
  std::string lock_path = LockPathFor(db_path);
  if (IsHeldByThisProcess(lock_path)) return true;
  // Open without creating: a missing lock file means nobody holds the database.
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the lock if this probe took it
  return held;
}

}  // namespace workdb
