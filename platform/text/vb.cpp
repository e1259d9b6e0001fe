#include "platform/text/vb.h"

#include <time.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace text::vb {
namespace {

// ---- UTF-8 ------------------------------------------------------------------------------

// Length of the UTF-8 sequence at s[i]; a byte that does not start a well-formed sequence
// (overlong forms and surrogates included) is a character of its own, so that every function
// here walks any byte string safely and a decoded character always encodes back to its bytes.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b = at(0);
  std::size_t n = 1;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (b < 0x80) {
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    // After E0 a second byte below A0 would encode something under U+0800, which has a shorter
    // form; after ED one above 9F would give a surrogate. The limits for F0 and F4 below likewise
    // keep four-byte forms within U+10000 to U+10FFFF.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  // The length test must come first: it keeps at(1), and at(k) in the loop, inside the text when a
  // sequence is cut off at the end.
  if (i + n > s.size() || at(1) < low || at(1) > high) return 1;
  for (std::size_t k = 2; k < n; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Byte offset after skipping `n` characters from the front (s.size() when it has fewer).
std::size_t SkipChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    i += SequenceLength(s, i);
    --n;
  }
  return i;
}

std::vector<std::string_view> SplitChars(std::string_view s) {
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    chars.push_back(s.substr(i, n));
    i += n;
  }
  return chars;
}

// Expects exactly one piece as SequenceLength delimits it, because nothing is validated here. E3
// 81 82 gives 0x3000 | 0x40 | 0x02 = U+3042. A stray byte comes back as its own value, 0x80 to
// 0xFF, and so looks like a code point of that range.
char32_t DecodeChar(std::string_view c) {
  const auto b = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(c[k]));
  };
  switch (c.size()) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

void AppendChar(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The cased letters of code page 932; each pair maps within one UTF-8 length, so case changes
// never change a text's length in bytes or characters.
char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= U'ａ' && c <= U'ｚ') return c - 0x20;
  // Must stand before the range test: final sigma is U+03C2, and subtracting 0x20 would give
  // U+03A2, which is no letter. The mapping is one-way, since ToLower turns the capital into the
  // ordinary sigma.
  if (c == U'ς') return U'Σ';
  if (c >= U'α' && c <= U'ω') return c - 0x20;
  if (c >= U'а' && c <= U'я') return c - 0x20;
  // This letter lies outside the contiguous Cyrillic range and is 0x50 away from its capital, not
  // 0x20, so it needs a case of its own.
  if (c == U'ё') return U'Ё';
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= U'Ａ' && c <= U'Ｚ') return c + 0x20;
  if (c >= U'Α' && c <= U'Ω' && c != 0x3A2) return c + 0x20;
  if (c >= U'А' && c <= U'Я') return c + 0x20;
  if (c == U'Ё') return U'ё';
  return c;
}

template <typename Map>
std::string MapCase(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    const std::string_view c = s.substr(i, n);
    const char32_t cp = DecodeChar(c);
    const char32_t mapped = map(cp);
    // Re-encoding an unchanged character would not be harmless: a stray byte E9 decodes to U+00E9,
    // which AppendChar would write as two bytes. The case maps leave 0x80 to 0xFF alone, so such
    // bytes take this branch.
    if (mapped == cp) {
      out.append(c);  // also keeps stray bytes as they are
    } else {
      AppendChar(out, mapped);
    }
    i += n;
  }
  return out;
}

// ---- Numbers ----------------------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number written as [-]digits[.digits][e[-]digits] (the forms built below).
double ToDouble(const std::string& canonical, bool negative_exponent) {
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  (void)ptr;
  // from_chars leaves value untouched when the number is out of range, so the result is chosen
  // here: 1e400 becomes infinity and 1e-400 becomes zero, each with the sign of the text.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = canonical[0] == '-';
    if (negative_exponent) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  return value;
}

// The value of a text in the sense of IsNumeric, or nothing.
std::optional<double> ParseNumeric(std::string_view s) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  // The search above found a character that is not a blank, so this one succeeds too. Only blanks
  // are trimmed; a tab at either end makes the text non-numeric.
  const std::size_t end = s.find_last_not_of(' ') + 1;
  std::string canonical;
  // A plus sign is consumed but not copied, because from_chars does not accept one.
  if (s[i] == '+' || s[i] == '-') {
    if (s[i] == '-') canonical.push_back('-');
    ++i;
  }
  bool any_digit = false;
  // Thousands separators are checked no closer than the language checks them: commas may
  // follow any digit of the whole part.
  if (i < end && IsDigit(s[i])) {
    while (i < end && (IsDigit(s[i]) || s[i] == ',')) {
      if (s[i] != ',') canonical.push_back(s[i]);
      ++i;
    }
    any_digit = true;
  } else {
    // With no whole part, a zero stands in for it, so ".5" is read as "0.5". It does not count as
    // a digit seen, which keeps "." and "-" from passing as numbers.
    canonical.push_back('0');
  }
  if (i < end && s[i] == '.') {
    canonical.push_back('.');
    ++i;
    while (i < end && IsDigit(s[i])) {
      canonical.push_back(s[i]);
      any_digit = true;
      ++i;
    }
  }
  // The whole text must have been used up, unlike in Val: " -1,234.50 " gives -1234.5 and "5."
  // gives 5, but "12abc" and "1e5" are rejected.
  if (i != end || !any_digit) return std::nullopt;
  if (canonical.back() == '.') canonical.pop_back();
  return ToDouble(canonical, false);
}

template <typename Int>
core::Result<Int> ToWhole(double value) {
  // nearbyint rounds in the current rounding mode, which is round-to-nearest-even unless
  // someone changed it; that is the language's rounding for these conversions.
  const double r = std::nearbyint(value);
  // The range is tested after rounding, so for 16 bits 32767.4 passes as 32767 while 32767.5
  // rounds to 32768 and overflows. The condition is written as a negated "in range" so that NaN,
  // for which every comparison is false, also fails instead of reaching the cast.
  if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        r <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    return core::Status(kOverflow, "オーバーフローしました。");
  }
  return static_cast<Int>(r);
}

template <typename Int>
core::Result<Int> ToWhole(std::string_view s) {
  const std::optional<double> value = ParseNumeric(s);
  if (!value) return core::Status(kTypeMismatch, "型が一致しません。");
  return ToWhole<Int>(*value);
}

// %.15G without the locale: the C library's printf would take the decimal point from the
// program's locale, which a Qt program sets from the environment.
std::string General(double value) {
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3. From 1E+15 upwards the
  // exponent form is used.
  if (value == 0) return "0";  // also for -0
  char buffer[64];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string out(buffer, ptr);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

// The decimal digits of a whole, non-negative number held in a double.
std::string WholeDigits(double value) {
  // The largest double has 309 digits before the decimal point, so the buffer holds every finite
  // value.
  char buffer[400];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// Fills the pattern from its right end with the digits of the rounded magnitude. With "#,##0",
// 1234.5 rounds to 1235; the placeholders take 5, 3 and 2, the comma is skipped, and the first "#"
// takes the 1 with a separator before it, giving "1,235".
std::string FormatNumber(double value, std::string_view pattern) {
  if (pattern.empty()) return CStr(value);
  const std::size_t first = pattern.find_first_of("0#");
  if (first == std::string_view::npos) return std::string(pattern);
  const std::size_t last = pattern.find_last_of("0#");
  // A comma asks for grouping only when it stands between the first and the last placeholder;
  // anywhere else it is copied as a literal.
  const bool grouping = pattern.substr(first, last - first).find(',') != std::string_view::npos;

  // The language rounds halves away from zero when it formats, unlike CInt.
  const double rounded = std::round(std::fabs(value));
  // Zero has no digits of its own, so "#" shows it as nothing and "0" shows it only through the
  // forced digit below.
  std::string digits = rounded == 0 ? std::string() : WholeDigits(rounded);
  // A "0" forces a digit in its place and in every place to its right.
  const std::size_t zero = pattern.find('0');
  if (zero != std::string_view::npos) {
    // Counts the placeholders from the first "0" to the end, "#" included: "#000" forces three
    // digits, so 5 becomes "005".
    const auto forced = static_cast<std::size_t>(std::count_if(
        pattern.begin() + static_cast<std::ptrdiff_t>(zero), pattern.end(), IsPlaceholder));
    if (digits.size() < forced) digits.insert(0, forced - digits.size(), '0');
  }

  // Built from the right; bytes prepended one by one keep multi-byte literals intact.
  std::string out;
  std::size_t remaining = digits.size();
  std::size_t emitted = 0;
  const auto emit_digit = [&] {
    if (grouping && emitted > 0 && emitted % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), digits[--remaining]);
    ++emitted;
  };
  for (std::size_t i = pattern.size(); i-- > 0;) {
    const char c = pattern[i];
    if (IsPlaceholder(c)) {
      // The leftmost placeholder takes all the digits that are left, so a number wider than its
      // pattern is never cut: 123 with "0" gives "123".
      if (i == first) {
        while (remaining > 0) emit_digit();
      } else if (remaining > 0) {
        emit_digit();
      }
    } else if (c == ',' && grouping && i > first && i < last) {
      // The grouping is placed by the digits, not by where the commas stand.
    } else {
      out.insert(out.begin(), c);
    }
  }
  // Testing the rounded value keeps -0.4 from showing as "-0". The sign goes before the whole
  // result, literals included.
  if (value < 0 && rounded != 0) out.insert(out.begin(), '-');
  return out;
}

// Places characters from the right unless the pattern starts with "!". "ab" gives " ab" with "@@@"
// and "ab " with "!@@@"; "&" leaves nothing where "@" leaves a blank. Surplus characters are kept
// at the end where filling stops: "12345" gives "123-45" with "@@-@@" and "12-345" with "!@@-@@".
std::string FormatChars(std::string_view s, std::string_view pattern) {
  const bool from_left = !pattern.empty() && pattern[0] == '!';
  if (from_left) pattern.remove_prefix(1);
  const std::vector<std::string_view> chars = SplitChars(s);
  std::string out;
  if (from_left) {
    std::size_t next = 0;
    for (const char c : pattern) {
      if (c == '@' || c == '&') {
        if (next < chars.size()) {
          out.append(chars[next++]);
        } else if (c == '@') {
          out.push_back(' ');
        }
      } else {
        out.push_back(c);
      }
    }
    for (; next < chars.size(); ++next) out.append(chars[next]);
    return out;
  }
  std::size_t left = chars.size();  // characters not yet placed
  for (std::size_t i = pattern.size(); i-- > 0;) {
    const char c = pattern[i];
    if (c == '@' || c == '&') {
      if (left > 0) {
        out.insert(0, chars[--left]);
      } else if (c == '@') {
        out.insert(out.begin(), ' ');
      }
    } else {
      out.insert(out.begin(), c);
    }
  }
  std::string front;
  for (std::size_t k = 0; k < left; ++k) front.append(chars[k]);
  return front + out;
}

bool HasCharPlaceholder(std::string_view pattern) {
  return pattern.find_first_of("@&") != std::string_view::npos;
}

// ---- Dates ------------------------------------------------------------------------------

std::tm LocalTime(core::TimePoint when) {
  // Rounding down rather than towards zero keeps times before 1970 in the second they belong to.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch());
  const time_t t = static_cast<time_t>(seconds.count());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The width is a minimum: 7 in width 2 gives "07", and 12 in width 1 stays "12".
void AppendNumber(std::string& out, int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  out.append(digits);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

}  // namespace

// ---- Characters -------------------------------------------------------------------------

std::size_t Len(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += SequenceLength(s, i)) ++n;
  return n;
}

std::string Left(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, SkipChars(s, n)));
}

// Sequences can only be walked forwards, so the characters are counted first and then the leading
// len - n are skipped: the last 2 of 5 start after skipping 3.
std::string Right(std::string_view s, std::size_t n) {
  const std::size_t len = Len(s);
  if (n >= len) return std::string(s);
  return std::string(s.substr(SkipChars(s, len - n)));
}

std::string Mid(std::string_view s, std::size_t start) {
  assert(start >= 1);
  return std::string(s.substr(SkipChars(s, start - 1)));
}

// A start beyond the end gives an empty text, because SkipChars stops at the end of the text; a
// count that is too large is limited in the same way.
std::string Mid(std::string_view s, std::size_t start, std::size_t n) {
  assert(start >= 1);
  const std::string_view rest = s.substr(SkipChars(s, start - 1));
  return std::string(rest.substr(0, SkipChars(rest, n)));
}

// Only the ASCII blank is removed, here and in RTrim; tabs and full-width blanks stay.
std::string LTrim(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  const std::size_t i = s.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) { return MapCase(s, ToUpper); }

std::string LCase(std::string_view s) { return MapCase(s, ToLower); }

std::size_t InStr(std::size_t start, std::string_view s1, std::string_view s2, Compare compare) {
  assert(start >= 1);
  if (s1.empty()) return 0;
  std::string upper1;
  std::string upper2;
  if (compare == Compare::kText) {
    // Case mapping keeps every character's length, so positions in the upper-cased texts are
    // positions in the originals.
    upper1 = UCase(s1);
    upper2 = UCase(s2);
    // The views now point into upper1 and upper2, which is why those are declared outside this
    // block: they must live until the search is done.
    s1 = upper1;
    s2 = upper2;
  }
  const std::size_t from = SkipChars(s1, start - 1);
  // The order of these tests decides the edge cases: a start beyond the text gives 0 even when s2
  // is empty, and an empty s2 is otherwise found at start.
  if (from >= s1.size()) return 0;
  if (s2.empty()) return start;
  // Search on character boundaries only, so that a match never begins inside a character.
  std::size_t position = start;
  // The byte offset and the character position advance together, and the position is what is
  // returned: the third of three kanji is found at 3, although its byte offset is 6.
  for (std::size_t i = from; i < s1.size(); i += SequenceLength(s1, i), ++position) {
    if (s1.substr(i, s2.size()) == s2) return position;
  }
  return 0;
}

// ---- Numbers ----------------------------------------------------------------------------

double Val(std::string_view s) {
  std::string compact;
  compact.reserve(s.size());
  for (const char c : s) {
    if (c != ' ' && c != '\t' && c != '\n') compact.push_back(c);
  }
  std::size_t i = 0;
  std::string canonical;
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
    if (compact[i] == '-') canonical.push_back('-');
    ++i;
  }
  bool any_digit = false;
  canonical.push_back('0');
  while (i < compact.size() && IsDigit(compact[i])) {
    canonical.push_back(compact[i++]);
    any_digit = true;
  }
  if (i < compact.size() && compact[i] == '.') {
    canonical.push_back('.');
    ++i;
    while (i < compact.size() && IsDigit(compact[i])) {
      canonical.push_back(compact[i++]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  if (canonical.back() == '.') canonical.pop_back();
  bool negative_exponent = false;
  if (i < compact.size() && std::string_view("EeDd").find(compact[i]) != std::string_view::npos) {
    std::size_t k = i + 1;
    std::string exponent = "e";
    if (k < compact.size() && (compact[k] == '+' || compact[k] == '-')) {
      negative_exponent = compact[k] == '-';
      if (negative_exponent) exponent.push_back('-');
      ++k;
    }
    // An exponent is added only when at least one digit follows, so "12E" is read as 12. The
    // letter D counts as E: "1D3" becomes "01e3", which is 1000.
    if (k < compact.size() && IsDigit(compact[k])) {
      while (k < compact.size() && IsDigit(compact[k])) exponent.push_back(compact[k++]);
      canonical += exponent;
    }
  }
  return ToDouble(canonical, negative_exponent);
}

bool IsNumeric(std::string_view s) { return ParseNumeric(s).has_value(); }

core::Result<std::int16_t> CInt(std::string_view s) { return ToWhole<std::int16_t>(s); }
core::Result<std::int16_t> CInt(double value) { return ToWhole<std::int16_t>(value); }
core::Result<std::int32_t> CLng(std::string_view s) { return ToWhole<std::int32_t>(s); }
core::Result<std::int32_t> CLng(double value) { return ToWhole<std::int32_t>(value); }

std::string CStr(double value) { return General(value); }

std::string Str(double value) {
  std::string out = General(value);
  if (out.starts_with("0.")) {
    out.erase(0, 1);
  } else if (out.starts_with("-0.")) {
    out.erase(1, 1);
  }
  if (out[0] != '-') out.insert(out.begin(), ' ');
  return out;
}

// ---- Format -----------------------------------------------------------------------------

std::string Format(double value, std::string_view pattern) {
  // A single "@" or "&" makes it a character pattern, even if "0" or "#" occur in it too; those
  // are then literals.
  if (HasCharPlaceholder(pattern)) return FormatChars(CStr(value), pattern);
  return FormatNumber(value, pattern);
}

std::string Format(std::string_view s, std::string_view pattern) {
  if (HasCharPlaceholder(pattern)) return FormatChars(s, pattern);
  // Without a digit placeholder the text itself is returned, whereas FormatNumber would return the
  // pattern. A text that is not numeric also comes back unchanged, so the caller gets no sign that
  // the pattern was not applied.
  if (pattern.find_first_of("0#") == std::string_view::npos) return std::string(s);
  const std::optional<double> value = ParseNumeric(s);
  if (!value) return std::string(s);
  return FormatNumber(*value, pattern);
}

std::string Format(core::TimePoint when, std::string_view pattern) {
  const std::tm tm = LocalTime(when);
  std::string out;
  // Tells the two meanings of "m" apart: it is the minute when the last date or time letters
  // before it were the hour, otherwise the month. Separators do not reset it, so in "yyyy/mm/dd
  // hh:mm" the first "mm" is the month and the second the minute.
  bool after_hour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = Lower(pattern[i]);
    if (std::string_view("ymdhns").find(c) == std::string_view::npos) {
      out.push_back(pattern[i++]);  // separators and literals; "/" and ":" are already ours
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && Lower(pattern[i + run]) == c) ++run;
    const std::string_view letters = pattern.substr(i, run);
    i += run;
    if (c == 'y') {
      if (run == 4) {
        AppendNumber(out, tm.tm_year + 1900, 4);
      } else if (run == 2) {
        AppendNumber(out, (tm.tm_year + 1900) % 100, 2);
      } else {
        out.append(letters);
      }
      after_hour = false;
      continue;
    }
    // Runs with no numeric form here, such as "mmm" or "ddd", are copied as they stand in the
    // pattern.
    if (run > 2) {
      out.append(letters);
      after_hour = false;
      continue;
    }
    int value = 0;
    switch (c) {
      case 'm':
        value = after_hour ? tm.tm_min : tm.tm_mon + 1;
        break;
      case 'd':
        value = tm.tm_mday;
        break;
      case 'h':
        value = tm.tm_hour;
        break;
      case 'n':
        value = tm.tm_min;
        break;
      default:
        value = tm.tm_sec;
        break;
    }
    // The run length is the width: in March "m" gives "3" and "mm" gives "03".
    AppendNumber(out, value, run);
    after_hour = c == 'h';
  }
  return out;
}

// ---- Clock ------------------------------------------------------------------------------

core::TimePoint Now() { return std::chrono::floor<std::chrono::seconds>(core::Now()); }

core::TimePoint Date() {
  std::tm tm = LocalTime(core::Now());
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // The daylight saving flag in tm belongs to the current moment and may differ at midnight on the
  // day of a change; -1 makes mktime work it out for midnight itself.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&tm));
}

// The value carries today's date as well as the time of day, so values from different days do not
// compare by time alone.
core::TimePoint Time() { return Now(); }

}  // namespace text::vb
