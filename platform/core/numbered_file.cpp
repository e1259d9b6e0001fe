#include "platform/core/numbered_file.h"

#include <unistd.h>

#include <cerrno>

namespace core {

std::string PlaceUnderFreeName(const std::string& temp,
                               const std::function<std::string(int)>& name_of, int first,
                               int last, int* error) {
  *error = 0;
  std::string placed;
  for (int n = first; n <= last && placed.empty(); ++n) {
    std::string name = name_of(n);
    if (::link(temp.c_str(), name.c_str()) == 0) {
      placed = std::move(name);
    } else if (errno != EEXIST) {
      *error = errno;
      break;
    }
  }
  ::unlink(temp.c_str());
  return placed;
}

}  // namespace core
