// The string, conversion and date functions of the language the system's code is written in,
// with the semantics that code relies on.
//
// Texts are UTF-8. Every function that counts characters counts Unicode code points (a
// half-width katakana is one character, a full-width kanji one character); a byte that is not
// part of valid UTF-8 counts as one character. Byte counts of the Shift-JIS form are the
// business of sjis.h, not of this module.
//
// Conversions that the language raises run-time errors for (CInt, CLng) return a Result whose
// status code is the language's error number: kTypeMismatch or kOverflow. Nothing throws.
//
// Dates and times are core::TimePoint values read as local time; Now, Date and Time read
// core::Now(), so a test that sets the program clock sees fixed values.
#ifndef PLATFORM_TEXT_VB_H_
#define PLATFORM_TEXT_VB_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/core/status.h"

namespace text::vb {

// Run-time error numbers returned as status codes.
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;

// The comparison modes of InStr.
enum class Compare { kBinary = 0, kText = 1 };

// ---- Characters -------------------------------------------------------------------------

// The number of characters of `s`.
std::size_t Len(std::string_view s);

// The first `n` characters; the whole text when it has fewer.
std::string Left(std::string_view s, std::size_t n);

// The last `n` characters; the whole text when it has fewer.
std::string Right(std::string_view s, std::size_t n);

// `n` characters from character `start` (the first is 1); all characters from `start` to the
// end without `n`. A start past the end gives "".
// REQUIRES: start >= 1
std::string Mid(std::string_view s, std::size_t start);
std::string Mid(std::string_view s, std::size_t start, std::size_t n);

// Blanks removed on the left, right or both sides. Only the ASCII blank (0x20) is a blank: tabs
// and the full-width blank stay.
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Trim(std::string_view s);

// Upper or lower case. The cased letters that code page 932 holds change: ASCII letters,
// full-width Latin letters, Greek and Cyrillic letters. Every other character stays as it is,
// half-width katakana and kana included.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// The character position (1-based) of the first occurrence of `s2` in `s1` at or after
// character `start`; 0 when there is none. An empty `s1` gives 0; an empty `s2` gives `start`
// when `start` is within `s1`, else 0. Compare::kText compares both texts upper-cased.
// REQUIRES: start >= 1
std::size_t InStr(std::size_t start, std::string_view s1, std::string_view s2,
                  Compare compare = Compare::kBinary);
inline std::size_t InStr(std::string_view s1, std::string_view s2) { return InStr(1, s1, s2); }

// ---- Numbers ----------------------------------------------------------------------------

// The number that `s` begins with: blanks, tabs and line feeds are skipped wherever they stand;
// then an optional sign, digits, an optional decimal point with digits and an optional exponent
// (E or D); reading stops at the first character that does not fit. 0 when there is no number.
// Thousands separators end the number ("1,234" gives 1).
double Val(std::string_view s);

// True when `s` reads as a number: surrounding blanks, an optional leading sign, digits with
// thousands separators (commas, anywhere after the first digit and before the decimal point),
// at most one decimal point, at least one digit. Empty and blank texts are not numeric.
bool IsNumeric(std::string_view s);

// Conversion to a 16-bit (CInt) or 32-bit (CLng) whole number, rounding halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4). A text must be numeric in the sense of IsNumeric, else
// the result is kTypeMismatch (the empty text too); a value outside the range after rounding is
// kOverflow.
core::Result<std::int16_t> CInt(std::string_view s);
core::Result<std::int16_t> CInt(double value);
core::Result<std::int32_t> CLng(std::string_view s);
core::Result<std::int32_t> CLng(double value);

// The text form of a number: up to 15 significant digits, no trailing zeros, exponent form
// ("1E+15", "1E-05") outside the range the fixed form covers. Str puts a blank in front of a
// number that is not negative and leaves out the zero before the decimal point (" 12",
// "-3", " .5"); CStr does neither ("12", "-3", "0.5").
std::string Str(double value);
std::string CStr(double value);

// ---- Format -----------------------------------------------------------------------------

// A number through a number pattern of digit placeholders: "0" shows a digit or a zero, "#" a
// digit or nothing; digits beyond the placeholders go in front of the leftmost one. A comma
// between placeholders groups the whole number by thousands. Other characters are copied where
// they stand; a negative number gets "-" in front. The value is rounded to a whole number,
// halves away from zero (patterns carry no decimal point). A zero through a pattern without
// "0" gives the empty text ("####" of 0 is ""). An empty pattern gives CStr(value). A pattern
// with character placeholders ("@", "&") formats CStr(value) as a text.
std::string Format(double value, std::string_view pattern);

// A text through a pattern.
// - Character placeholders: "@" shows a character or a blank, "&" a character or nothing;
//   they are filled from the right, or from the left when the pattern begins with "!";
//   characters left over go in front (from the right) or at the end (from the left). Other
//   characters of the pattern are copied. ("!&&&&&-&&&&&" of "1234567" gives "12345-67".)
// - A number pattern: a numeric text (IsNumeric) is formatted as the number it reads as
//   ("0000" of "123" gives "0123", "#########" of "1,200" gives "1200"); any other text comes
//   out unchanged ("" stays "").
// - An empty pattern gives the text unchanged.
std::string Format(std::string_view s, std::string_view pattern);

// A point in time, in local time, through a date pattern. Letters are read without regard to
// case: "yyyy" four-digit year, "yy" two-digit year, "mm"/"m" month with or without a leading
// zero, "dd"/"d" day, "hh"/"h" hour (0-23), "nn"/"n" minute, "ss"/"s" second. An "m" or "mm"
// right after an hour (separators aside) is the minute, so "HH:MM" is hours and minutes. "/"
// and ":" are the date and time separators ("/" and ":"); every other character, and any run of
// letters not listed, is copied.
std::string Format(core::TimePoint when, std::string_view pattern);

// ---- Clock ------------------------------------------------------------------------------

// The current date and time, to the second (core::Now()).
core::TimePoint Now();
// Today at midnight, local time.
core::TimePoint Date();
// The current time of day, to the second. Only its time of day is meant to be read (through a
// time pattern); its date is today's.
core::TimePoint Time();

}  // namespace text::vb

#endif  // PLATFORM_TEXT_VB_H_
