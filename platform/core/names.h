// Names compared without case: settings keys, file and program names, column and control names.
//
// Only the ASCII letters fold; every other byte compares exactly, so UTF-8 texts compare safely.
// Shift-JIS texts pass their lead-byte test: the byte after a lead byte is the second half of a
// double-byte character and is compared exactly, even where it happens to be a letter.
#ifndef PLATFORM_CORE_NAMES_H_
#define PLATFORM_CORE_NAMES_H_

#include <cstddef>
#include <string_view>

namespace core {

// 'a'..'z' as 'A'..'Z'; every other byte unchanged.
constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when a and b are the same name without regard to the case of ASCII letters.
// `is_lead_byte(unsigned char)` tells the first bytes of double-byte characters.
template <class IsLeadByte>
bool EqualsNoCase(std::string_view a, std::string_view b, IsLeadByte is_lead_byte) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return EqualsNoCase(a, b, [](unsigned char) { return false; });
}

}  // namespace core

#endif  // PLATFORM_CORE_NAMES_H_
