#include "platform/core/numbered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/plain_file.h"

namespace core {
namespace {

// Links under the first name from `first` that `link` can make (errno EEXIST: the name is
// taken). Returns the number, or 0 with *error 0 (every name taken) or the link's errno.
int LinkUnderFreeName(const std::function<int(const std::string&)>& link,
                      const std::function<std::string(int)>& name_of, int first, int last,
                      int* error) {
  *error = 0;
  for (int n = first; n <= last; ++n) {
    if (link(name_of(n)) == 0) return n;
    if (errno != EEXIST) {
      *error = errno;
      return 0;
    }
  }
  return 0;
}

bool Taken(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

int WriteBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

std::string PlaceUnderFreeName(const std::string& temp,
                               const std::function<std::string(int)>& name_of, int first,
                               int last, int* error) {
  std::string placed;
  const int n =
      LinkUnderFreeName([&](const std::string& name) { return ::link(temp.c_str(), name.c_str()); },
                        name_of, first, last, error);
  if (n != 0) placed = name_of(n);
  ::unlink(temp.c_str());
  return placed;
}

NumberedWrite WriteUnderFreeName(std::string_view bytes,
                                 const std::function<std::string(int)>& name_of, int first,
                                 int last) {
  NumberedWrite result;
  int free = first;
  while (free <= last && Taken(name_of(free))) ++free;
  if (free > last) return result;
  result.wanted = name_of(free);
  // Created new under a fresh name: whatever stands under a temporary name (another print's
  // file, a link planted there to have the print written through it) is passed over, never
  // opened.
  std::string temp;
  int fd = -1;
  if (CreateFreshFile(result.wanted + ".tmp", "", O_WRONLY, &fd, &temp, 0666) !=
      PlainFileOpen::kOpened) {
    result.error = errno;
    return result;
  }
  result.error = WriteBytes(fd, bytes);
  if (result.error == 0 && ::fsync(fd) != 0) result.error = errno;
  if (result.error == 0) {
    // The open file itself, through its entry in /proc: not whatever its name holds by now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    result.number = LinkUnderFreeName(
        [&](const std::string& name) {
          return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        },
        name_of, free, last, &result.error);
    if (result.number != 0) result.name = name_of(result.number);
  }
  // The temporary name goes when it still holds this file (another's file under it stays).
  struct stat ours, there;
  if (::fstat(fd, &ours) == 0 && ::lstat(temp.c_str(), &there) == 0 &&
      ours.st_dev == there.st_dev && ours.st_ino == there.st_ino) {
    ::unlink(temp.c_str());
  }
  ::close(fd);
  return result;
}

}  // namespace core
