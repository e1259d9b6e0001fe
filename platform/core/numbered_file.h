#ifndef PLATFORM_CORE_NUMBERED_FILE_H_
#define PLATFORM_CORE_NUMBERED_FILE_H_

#include <functional>
#include <string>
#include <string_view>

namespace core {

// Puts the finished file `temp` under the first of the names `name_of(first)` ..
// `name_of(last)` that no file holds, by a hard link, which fails where another program has put
// a file under that name meanwhile: neither replaces the other, and a name never holds a file
// that is still being written. The temporary file goes either way. Returns the name; empty when
// every name is taken (*error 0) or the link fails otherwise (*error its errno).
std::string PlaceUnderFreeName(const std::string& temp,
                               const std::function<std::string(int)>& name_of, int first,
                               int last, int* error);

// What became of a file written under a numbered name.
struct NumberedWrite {
  std::string name;    // the name the file took; empty when it took none
  int number = 0;      // the number of that name
  std::string wanted;  // the first name that was free: the one a failure is told with
  int error = 0;       // the errno of a failure; 0 with no name when every name is taken
};

// Writes `bytes` as a new file under the first free name of `name_of(first)` ..
// `name_of(last)`, in a folder that others may write (the printer folder). The bytes go into
// a fresh "<name>.tmp<number>" beside the first free name (CreateFreshFile), created new and
// exclusive, never through a link, and held under its lock until it goes: a file or a link
// already under a temporary name is left alone and another name is drawn. Every write is
// checked and the file synced before it is linked under the first name still free, as
// PlaceUnderFreeName does; the link is made from the open file itself, so the name gets exactly
// what was written whatever became of its temporary name meanwhile, and a link under a name is
// never followed or replaced. The temporary file goes either way.
NumberedWrite WriteUnderFreeName(std::string_view bytes,
                                 const std::function<std::string(int)>& name_of, int first,
                                 int last);

}  // namespace core

#endif  // PLATFORM_CORE_NUMBERED_FILE_H_
