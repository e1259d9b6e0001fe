// Shift-JIS (code page 932) at the edges, UTF-8 inside.
//
// Every text the program holds is UTF-8. Files, record buffers and record keys are Shift-JIS, and
// their field widths count Shift-JIS bytes. These functions are the only place where the two meet.
// The conversion is code page 932 as Windows has it: 0x5C is the backslash, 0xA1-0xDF are
// half-width katakana, and the NEC and IBM extensions are included.
#ifndef PLATFORM_TEXT_SJIS_H_
#define PLATFORM_TEXT_SJIS_H_

#include <cstddef>
#include <cstdint>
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

namespace sjis_detail {

// The second bytes that code page 932 maps with a lead byte, as FromSjis decodes them: bit n of
// word k for the second byte 0x40 + 64 k + n. The rows the lead bytes have, and the row of each
// lead byte in their order (0x81-0x9F, then 0xE0-0xFC).
inline constexpr std::uint64_t kSecondBytes[][3] = {
    {0x7fffffffffffffffu, 0xffffffffffffffffu, 0x1fffffffffffffffu},  // 0x40-0xFC but 0x7F
    {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u},  // none
    {0x7fffffffffffffffu, 0xff001fffffffffffu, 0x10ff01fffc007f00u},  // 0x81
    {0x03ffffff01ff8000u, 0xffffffff87fffffeu, 0x0003ffffffffffffu},  // 0x82
    {0x7fffffffffffffffu, 0x807fffff807fffffu, 0x00000000007fffffu},  // 0x83
    {0x7fff0001ffffffffu, 0x7fffffff8003ffffu, 0x0000000000000000u},  // 0x84
    {0x403fffffbfffffffu, 0x000000001fffffffu, 0x0000000000000000u},  // 0x87
    {0x0000000000000000u, 0xffffffff80000000u, 0x1fffffffffffffffu},  // 0x88
    {0x0007ffffffffffffu, 0xffffffff80000000u, 0x1fffffffffffffffu},  // 0x98
    {0x7fffffffffffffffu, 0x0000001fffffffffu, 0x0000000000000000u},  // 0xEA
    {0x7fffffffffffffffu, 0xffffffffffffffffu, 0x1fff9fffffffffffu},  // 0xEE
    {0x0000000000000fffu, 0x0000000000000000u, 0x0000000000000000u},  // 0xFC
};
inline constexpr unsigned char kRowOfLead[60] = {
    2, 3, 4, 5, 1, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x81-0x90
    0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,     // 0x91-0x9F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1, 1, 0, 10, 1,  // 0xE0-0xEF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,          // 0xF0-0xFC
};

}  // namespace sjis_detail

// True when the two bytes are one character of code page 932: a lead byte and a second byte
// that the code page maps with it. FromSjis decodes such a pair to one character and every other
// byte to one of its own (a lead byte before a byte it is not mapped with, 85 40 or 81 7F, to a
// blank), so a text's characters are counted as decoded without decoding it.
constexpr bool IsDoubleByteCharacter(unsigned char lead, unsigned char second) {
  if (!IsLeadByte(lead) || second < 0x40) return false;
  const unsigned row = sjis_detail::kRowOfLead[static_cast<unsigned char>((lead ^ 0x20) - 0xA1)];
  return (sjis_detail::kSecondBytes[row][(second >> 6) - 1] >> (second & 63) & 1) != 0;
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
