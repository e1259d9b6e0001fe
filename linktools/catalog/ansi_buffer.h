// The texts handed to the catalogue library: Shift-JIS buffers that the library may overwrite
// within their length, decoded again afterwards so that records are cut by character.
#ifndef LINKTOOLS_CATALOG_ANSI_BUFFER_H_
#define LINKTOOLS_CATALOG_ANSI_BUFFER_H_

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"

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
  // The first `chars` characters of Text(), for an answer whose records the caller knows: only
  // the bytes that can hold them (two at most a character) are decoded, not the blanks of a
  // large buffer behind them.
  std::string Text(std::size_t chars) const {
    const std::string_view bytes(bytes_);
    return text::vb::Left(text::FromSjis(bytes.substr(0, std::min(bytes.size(), 2 * chars))),
                          chars);
  }

 private:
  explicit AnsiBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_ANSI_BUFFER_H_
