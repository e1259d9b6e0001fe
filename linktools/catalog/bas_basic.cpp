/*
 * Works on text by its Shift-JIS bytes and formats or compares short codes. MidA and MidAStatement
 * convert to Shift-JIS, cut or overwrite there, and decode the result, so their positions are
 * bytes, not characters. The other functions work on the text as given. Nothing is kept between
 * calls.
 */
#include "linktools/catalog/bas_basic.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/sjis.h"

namespace linktools {
namespace {

// The byte offsets at which a character of the Shift-JIS text begins.
std::vector<bool> CharStarts(std::string_view sjis) {
  // One entry more than there are bytes: the end counts as a start, so a write reaching the end of
  // the text can look up the offset just behind it.
  std::vector<bool> starts(sjis.size() + 1, false);
  for (std::size_t i = 0; i < sjis.size();) {
    starts[i] = true;
    const bool two = text::IsLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size();
    i += two ? 2 : 1;
  }
  starts[sjis.size()] = true;
  return starts;
}

std::string Widen(std::string_view ym) {
  // Blanks sort below digits, so an empty year-month stays before every widened one.
  if (ym == "    ") return "      ";
  return (std::string(ym.substr(0, 2)) >= "60" ? "19" : "20") + std::string(ym);
}

}  // namespace

std::string MidA(std::string_view text, std::size_t start, std::optional<std::size_t> length) {
  const std::string sjis = text::ToSjis(text);
  // Guards the substr below, which throws when its offset lies past the end.
  if (start < 1 || start > sjis.size()) return "";
  return text::FromSjis(std::string_view(sjis).substr(start - 1, length.value_or(std::string::npos)));
}

void MidAStatement(std::string& text, std::size_t start, std::optional<std::size_t> length,
                   std::string_view value) {
  std::string sjis = text::ToSjis(text);
  if (start < 1 || start > sjis.size()) return;
  const std::size_t at = start - 1;
  const std::string bytes = text::ToSjis(value);
  const std::size_t n =
      std::min({length.value_or(bytes.size()), bytes.size(), sjis.size() - at});
  if (n == 0) return;
  // Taken before the write, because afterwards the old character boundaries can no longer be
  // found.
  const std::vector<bool> old_starts = CharStarts(sjis);
  // The value's last character inside the field may be cut in half.
  const std::string put = text::CutSjis(bytes, n);
  std::copy(put.begin(), put.end(), sjis.begin() + static_cast<std::ptrdiff_t>(at));
  // A character dropped by the cut leaves a byte of the field over; blanking it keeps the byte
  // length.
  std::fill(sjis.begin() + static_cast<std::ptrdiff_t>(at + put.size()),
            sjis.begin() + static_cast<std::ptrdiff_t>(at + n), ' ');
  // A character of the text that straddles either end of the written bytes loses its other half.
  if (!old_starts[at]) sjis[at - 1] = ' ';
  if (!old_starts[at + n]) sjis[at + n] = ' ';
  text = text::FromSjis(sjis);
}

int CompareYearMonth(std::string_view first, std::string_view second, text::vb::Compare mode) {
  std::string a(first), b(second);
  // With only one side four characters long, neither is widened. Widened, "9804" becomes "199804"
  // and sorts before "0203", which becomes "200203".
  if (text::vb::Len(a) == 4 && text::vb::Len(b) == 4) {
    a = Widen(a);
    b = Widen(b);
  }
  if (mode == text::vb::Compare::kText) {
    a = text::vb::UCase(a);
    b = text::vb::UCase(b);
  }
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::string FormatPartNo(std::string_view value, bool display) {
  if (!display) {
    std::string out(value);
    out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
    return out;
  }
  if (text::vb::Trim(value).empty()) return "";
  // Hyphens already in the value count towards the length. "9120112345" has ten characters and
  // gives "91201-12345".
  const std::size_t len = text::vb::Len(value);
  if (len > 10) return text::vb::Format(value, "!&&&&&-&&&&&-&&");
  if (len > 5) return text::vb::Format(value, "!&&&&&-&&&&&");
  return std::string(value);
}

std::string FormatPrice(std::string_view value) {
  return text::vb::Format(text::vb::Val(value), "#,###");
}

std::string AddThreeMonths(std::string_view year_month) {
  int year = static_cast<int>(text::vb::Val(text::vb::Left(year_month, 2)));
  int month = static_cast<int>(text::vb::Val(text::vb::Mid(year_month, 3, 2))) + 3;
  if (month > 12) {
    month = 1;
    // Year 99 wraps to 00, which CompareYearMonth widens to 2000.
    year = (year + 1) % 100;
  }
  char out[24];
  std::snprintf(out, sizeof out, "%02d%02d", year, month);
  return out;
}

}  // namespace linktools
