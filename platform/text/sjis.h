// Shift-JIS (code page 932) at the edges, UTF-8 inside.
//
// Every text the program holds is UTF-8. Files, record buffers and record keys are Shift-JIS, and
// their field widths count Shift-JIS bytes. These functions are the only place where the two meet.
// The conversion is code page 932 as Windows has it: 0x5C is the backslash, 0xA1-0xDF are
// half-width katakana, and the NEC and IBM extensions are included.
#ifndef PLATFORM_TEXT_SJIS_H_
#define PLATFORM_TEXT_SJIS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace text {

// UTF-8 to Shift-JIS. A character that code page 932 cannot express becomes "?", as the
// Windows conversion does. Invalid UTF-8 bytes become "?" as well.
std::string ToSjis(std::string_view utf8);

// True when every byte is below 0x80: the text is the same in both encodings.
bool IsAscii(std::string_view s);

// Shift-JIS to UTF-8. A byte that does not begin a valid character (in particular a lead byte
// left alone by a cut at a field's end) decodes to one blank, so a decoded fixed-width field
// keeps its width in bytes.
std::string FromSjis(std::string_view sjis);

// The number of bytes of the Shift-JIS form of a UTF-8 text.
std::size_t SjisLen(std::string_view utf8);

// True for a byte that starts a double-byte character of code page 932.
constexpr bool IsLeadByte(unsigned char b) {
  // 0x81-0x9F and 0xE0-0xFC: with bit 5 flipped, the one range 0xA1-0xDC.
  return static_cast<unsigned char>((b ^ 0x20) - 0xA1) < 0x3C;
}

// Cuts a Shift-JIS byte string to at most `width` bytes without splitting a character: a
// double-byte character that would straddle the end is replaced by one blank.
std::string CutSjis(std::string_view sjis, std::size_t width);

// Shift-JIS bytes of `utf8`, left-aligned in exactly `width` bytes: padded with blanks, or cut
// as CutSjis cuts (then padded).
std::string FitSjis(std::string_view utf8, std::size_t width);

// Fixed-width fields of a record buffer. Offsets and widths count bytes.
// REQUIRES: offset + width <= block.size()
std::string ReadField(std::span<const char> block, std::size_t offset, std::size_t width);
void StoreField(std::span<char> block, std::size_t offset, std::size_t width,
                std::string_view utf8);

}  // namespace text

#endif  // PLATFORM_TEXT_SJIS_H_
