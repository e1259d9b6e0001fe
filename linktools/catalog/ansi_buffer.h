// The texts handed to the catalogue library: Shift-JIS buffers that the library may overwrite
// within their length, decoded again afterwards so that records are cut by character.
#ifndef LINKTOOLS_CATALOG_ANSI_BUFFER_H_
#define LINKTOOLS_CATALOG_ANSI_BUFFER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/sjis.h"

namespace linktools {

class AnsiBuffer {
 public:
  // `n` blanks: a result buffer.
  static AnsiBuffer Blank(std::size_t n) { return AnsiBuffer(std::string(n, ' ')); }
  // A value.
  static AnsiBuffer Of(std::string_view utf8) { return AnsiBuffer(text::ToSjis(utf8)); }
  // A path: the text and one NUL.
  static AnsiBuffer Path(std::string_view utf8) {
    return AnsiBuffer(text::ToSjis(utf8) + std::string(1, '\0'));
  }

  std::span<char> span() { return bytes_; }
  // The buffer decoded, as the caller reads it back.
  std::string Text() const { return text::FromSjis(bytes_); }

 private:
  explicit AnsiBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_ANSI_BUFFER_H_
