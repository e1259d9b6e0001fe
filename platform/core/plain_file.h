#ifndef PLATFORM_CORE_PLAIN_FILE_H_
#define PLATFORM_CORE_PLAIN_FILE_H_

#include <cstddef>
#include <limits>
#include <string>

namespace core {

// How reading a plain file whole ended.
enum class PlainFileRead {
  kRead,      // `*content` holds the whole file
  kMissing,   // nothing is at the path
  kNotPlain,  // a folder, FIFO, device or socket: never waited on, never read
  kTooLarge,  // more than the limit was there (counted as read, so a growing file stops too)
  kFailed,    // it could not be opened or a read failed; errno tells why
};

// Reads the file at `path` (a path of this machine) whole into `*content` with the system's
// calls. Unlike a stream it raises no exception when a read fails. `*content` is cleared first
// and holds the whole file only on kRead.
PlainFileRead ReadPlainFile(const std::string& path, std::string* content,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace core

#endif  // PLATFORM_CORE_PLAIN_FILE_H_
