// Names compared without case.
#include "platform/core/names.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(EqualsNoCase, FoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"fWBxmr01", "FWBXMR01", true},
      {"GridColm1", "gridcolm1", true},
      {"UOE.EXE", "uoe.exe", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"a[", "A{", false},      // [ and { differ by the case bit, but are no letters
      {"ｱｲｳ", "ｱｲｳ", true},     // UTF-8 multi-byte characters byte for byte
      {"Ａｂ", "ａｂ", false},  // full-width letters are not folded
  };
  for (const Case& c : cases) EXPECT_EQ(EqualsNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// In Shift-JIS the byte after a lead byte may be a letter; it belongs to its character.
TEST(EqualsNoCase, TheSecondByteOfADoubleByteCharacterComparesExactly) {
  auto lead = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
  const std::string upper = "\x83\x41x";  // lead byte, trail 'A', then a letter
  const std::string lower = "\x83\x61X";  // another character (trail 'a'), then the letter
  EXPECT_TRUE(EqualsNoCase(upper, lower));
  EXPECT_FALSE(EqualsNoCase(upper, lower, lead));
  EXPECT_TRUE(EqualsNoCase("\x83\x41x", "\x83\x41X", lead));
}

}  // namespace
}  // namespace core
