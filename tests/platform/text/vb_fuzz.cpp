// Fuzzes the runtime functions on arbitrary bytes: the character functions must agree with
// each other on any input, stray bytes included, and no conversion or pattern may crash.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/vb.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace text::vb;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The text, a pattern after the first NUL, and a count from the first byte.
  const std::size_t nul = input.find('\0');
  const std::string_view s = input.substr(0, nul);
  const std::string_view pattern =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  const std::size_t n = size > 0 ? data[0] % 16 : 0;

  const std::size_t len = Len(s);
  Check(Len(Left(s, n)) == std::min(n, len));
  Check(Len(Right(s, n)) == std::min(n, len));
  Check(Left(s, n) + Mid(s, n + 1) == s);
  Check(Mid(s, 1, n) == Left(s, n));
  Check(Len(UCase(s)) == len && UCase(s).size() == s.size());
  Check(Len(LCase(s)) == len && LCase(s).size() == s.size());
  Check(Trim(s) == LTrim(RTrim(s)));

  const std::size_t found = InStr(1, s, pattern, Compare::kText);
  Check(found <= len);
  if (found > 0 && !pattern.empty()) Check(InStr(found, s, pattern, Compare::kText) == found);

  Val(s);
  if (IsNumeric(s)) Check(CLng(s).ok() || CLng(s).status().code() == kOverflow);
  (void)CInt(s);
  Str(Val(s));
  Format(s, pattern);
  Format(Val(s), pattern);
  // A date within about 126 years of the epoch either way, whatever number the text holds.
  const double seconds = std::isfinite(Val(s)) ? std::fmod(Val(s), 4e9) : 0;
  Format(core::TimePoint(std::chrono::seconds(static_cast<long>(seconds))), pattern);
  return 0;
}
