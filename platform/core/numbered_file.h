#ifndef PLATFORM_CORE_NUMBERED_FILE_H_
#define PLATFORM_CORE_NUMBERED_FILE_H_

#include <functional>
#include <string>

namespace core {

// Puts the finished file `temp` under the first of the names `name_of(first)` ..
// `name_of(last)` that no file holds, by a hard link, which fails where another program has put
// a file under that name meanwhile: neither replaces the other, and a name never holds a file
// that is still being written. The temporary file goes either way. Returns the name; empty when
// every name is taken (*error 0) or the link fails otherwise (*error its errno).
std::string PlaceUnderFreeName(const std::string& temp,
                               const std::function<std::string(int)>& name_of, int first,
                               int last, int* error);

}  // namespace core

#endif  // PLATFORM_CORE_NUMBERED_FILE_H_
