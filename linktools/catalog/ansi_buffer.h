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

// A result buffer of blanks that a run hands to the library for every search of its part loop.
// Blanking the whole 75 KiB for each part line cost more than the search itself, so it is
// blanked once; the library writes its answer from the buffer's start and no further than the
// records it counts (catalog_library.h), the caller reads those records back with Take, and
// Take blanks again the bytes it read: the buffer is all blanks before every call, as the
// library's callers have always handed it.
class ResultBuffer {
 public:
  explicit ResultBuffer(std::size_t n) : bytes_(n, ' ') {}

  // The blank buffer for the next call.
  std::span<char> span() { return bytes_; }
  // The first `chars` characters of the answer, as AnsiBuffer::Text(chars); the bytes that
  // can hold them (two at most a character) are blanks again afterwards.
  std::string Take(std::size_t chars) {
    const std::size_t read = std::min(bytes_.size(), 2 * chars);
    std::string answer =
        text::vb::Left(text::FromSjis(std::string_view(bytes_).substr(0, read)), chars);
    std::fill_n(bytes_.begin(), read, ' ');
    return answer;
  }

 private:
  std::string bytes_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_ANSI_BUFFER_H_
