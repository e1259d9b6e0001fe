#include "platform/core/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <utility>

namespace core {

PlainFileRead OpenPlainFileForRead(const std::string& path, int* fd, std::size_t* size) {
  *fd = -1;
  *size = 0;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as no plain file.
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return errno == ENOENT ? PlainFileRead::kMissing : PlainFileRead::kFailed;
  struct stat st {};
  PlainFileRead result = PlainFileRead::kRead;
  if (::fstat(opened, &st) != 0) {
    result = PlainFileRead::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    result = PlainFileRead::kNotPlain;
  }
  if (result != PlainFileRead::kRead) {
    const int saved = errno;
    ::close(opened);
    errno = saved;
    return result;
  }
  *fd = opened;
  *size = static_cast<std::size_t>(st.st_size);
  return result;
}

bool ReadPlainFileAt(int fd, std::size_t offset, std::size_t n, std::string* out) {
  out->resize(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r =
        ::pread(fd, out->data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      out->clear();
      return false;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  out->resize(got);
  return true;
}

PlainFileRead ReadPlainFile(const std::string& path, std::string* content, std::size_t limit) {
  content->clear();
  int fd = -1;
  std::size_t size = 0;
  PlainFileRead result = OpenPlainFileForRead(path, &fd, &size);
  if (result != PlainFileRead::kRead) return result;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = PlainFileRead::kFailed;
      break;
    }
    if (n == 0) break;
    content->append(buffer, static_cast<std::size_t>(n));
    if (content->size() > limit) {
      result = PlainFileRead::kTooLarge;
      break;
    }
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (result != PlainFileRead::kRead) content->clear();
  return result;
}

PlainFileOpen OpenPlainFileForWrite(const std::string& path, int flags, int* fd) {
  *fd = -1;
  // O_NOFOLLOW: a link in the file's place fails with ELOOP instead of being followed;
  // O_NONBLOCK: a FIFO there opens at once and is refused below.
  const int opened =
      ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (opened < 0) {
    // ENXIO: a FIFO without a reader, a socket or a device without its driver.
    if (errno == ELOOP) return PlainFileOpen::kLink;
    return errno == ENXIO ? PlainFileOpen::kNotPlain : PlainFileOpen::kFailed;
  }
  struct stat st {};
  const bool stated = ::fstat(opened, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int saved = errno;
    ::close(opened);
    errno = saved;
    return stated ? PlainFileOpen::kNotPlain : PlainFileOpen::kFailed;
  }
  ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  *fd = opened;
  return PlainFileOpen::kOpened;
}

namespace {

// How often a writer tries its temporary name, and how long it waits after a try that found
// the name held: a sweep holds a leftover only for as long as it takes to remove it.
constexpr int kCreateAttempts = 10;
constexpr timespec kCreatePause = {0, 1000000};

}  // namespace

int LockWholeFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

bool NamesFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool HoldTemporaryFile(int fd, const std::string& path) {
  const int err = LockWholeFile(fd);
  if (err == EAGAIN || err == EACCES) return false;
  return NamesFile(path, fd);
}

bool RemoveUnheldFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockWholeFile(fd) == 0 &&
                       NamesFile(path, fd) && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

PlainFileOpen CreateTemporaryFile(const std::string& path, int flags, int* fd) {
  *fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    // O_EXCL: nothing that is there already is opened, a link included, dangling or not.
    const int opened =
        ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (opened >= 0) {
      if (HoldTemporaryFile(opened, path)) {
        *fd = opened;
        return PlainFileOpen::kOpened;
      }
      ::close(opened);
    } else if (errno != EEXIST) {
      return PlainFileOpen::kFailed;
    } else {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) continue;  // gone meanwhile
      if (!S_ISREG(st.st_mode)) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
        continue;
      }
      if (RemoveUnheldFile(path)) continue;
    }
    ::nanosleep(&kCreatePause, nullptr);
  }
  errno = EEXIST;
  return PlainFileOpen::kFailed;
}

namespace {

// How often a writer draws a fresh name: each draw meets a taken name about once in nine hundred
// million times the files that stand under such names.
constexpr int kFreshAttempts = 100;

std::function<std::uint32_t()>& FreshNumbers() {
  static std::function<std::uint32_t()> numbers;
  return numbers;
}

// Nine digits, the first not 0.
std::string FreshNumber() {
  if (FreshNumbers()) return std::to_string(FreshNumbers()());
  thread_local std::mt19937 draw{std::random_device{}()};
  return std::to_string(std::uniform_int_distribution<std::uint32_t>(100000000, 999999999)(draw));
}

}  // namespace

void SetFreshNumbers(std::function<std::uint32_t()> numbers) {
  FreshNumbers() = std::move(numbers);
}

PlainFileOpen CreateFreshFile(const std::string& stem, std::string_view end, int flags, int* fd,
                              std::string* path, unsigned mode) {
  *fd = -1;
  for (int attempt = 0; attempt < kFreshAttempts; ++attempt) {
    *path = stem + FreshNumber() + std::string(end);
    // O_EXCL: nothing that is there already is opened, a link included, dangling or not.
    const int opened =
        ::open(path->c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
    if (opened < 0) {
      if (errno != EEXIST) return PlainFileOpen::kFailed;
      continue;
    }
    if (HoldTemporaryFile(opened, *path)) {
      *fd = opened;
      return PlainFileOpen::kOpened;
    }
    // A sweep took it for a leftover before it was held, and removes it.
    ::close(opened);
  }
  errno = EEXIST;
  return PlainFileOpen::kFailed;
}

void KeepReplacedFileMode(int fd, const std::string& replaced) {
  struct stat made {};
  struct stat there {};
  if (::fstat(fd, &made) != 0 || ::lstat(replaced.c_str(), &there) != 0) return;
  if (S_ISLNK(there.st_mode) || S_ISDIR(there.st_mode)) return;
  const mode_t fresh = made.st_mode & 0777;
  const mode_t mode = fresh & (there.st_mode | 0444);
  if (mode != fresh) ::fchmod(fd, mode);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace core
