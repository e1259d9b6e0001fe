#include "platform/core/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

PlainFileRead ReadPlainFile(const std::string& path, std::string* content, std::size_t limit) {
  content->clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below as no plain file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? PlainFileRead::kMissing : PlainFileRead::kFailed;
  PlainFileRead result = PlainFileRead::kRead;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result = PlainFileRead::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    result = PlainFileRead::kNotPlain;
  } else {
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
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (result != PlainFileRead::kRead) content->clear();
  return result;
}

}  // namespace core
