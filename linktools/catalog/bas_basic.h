// Text helpers of the link tools: byte-wise cuts and fills of Shift-JIS text (every fixed-width
// record of the answer files, the disc buffers and Element.txt counts bytes), the comparison of
// two-digit-year year-months, the letter test, and the display forms of part numbers and prices.
#ifndef LINKTOOLS_CATALOG_BAS_BASIC_H_
#define LINKTOOLS_CATALOG_BAS_BASIC_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/vb.h"

namespace linktools {

// The bytes start .. start + length - 1 (from 1) of the text's Shift-JIS form, decoded again;
// without a length, every byte from start. A double-byte character cut in half decodes to a
// blank.
std::string MidA(std::string_view text, std::size_t start,
                 std::optional<std::size_t> length = std::nullopt);

// Writes the Shift-JIS bytes of `value` into the Shift-JIS form of `text` from byte `start` on:
// at most `length` bytes and never past the end of `text`, whose byte length does not change.
// A double-byte character of `value` or of `text` that the write cuts in half becomes a blank.
void MidAStatement(std::string& text, std::size_t start, std::optional<std::size_t> length,
                   std::string_view value);

// -1, 0 or 1 as `first` sorts before, equal to or after `second`. When both are four
// characters long they are year-months YYMM and are widened first: a year from "60" on is in the
// 1900s, a smaller one in the 2000s, and four blanks become six blanks (before every date).
int CompareYearMonth(std::string_view first, std::string_view second,
                     text::vb::Compare mode = text::vb::Compare::kBinary);

// True when the text holds a letter A to Z in either case.
bool HasLetter(std::string_view text);

// The display form of a part number (`display`: hyphens after the 5th and 10th characters for
// numbers of more than 10 characters, after the 5th for 6 to 10; shorter ones unchanged; a blank
// number gives ""), or its entry form (every "-" removed).
std::string FormatPartNo(std::string_view value, bool display);

// A price with thousands separators and no decimals; zero gives "".
std::string FormatPrice(std::string_view value);

// The year-month three months after YYMM (a month past 12 becomes January of the next year).
std::string AddThreeMonths(std::string_view year_month);

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_BAS_BASIC_H_
