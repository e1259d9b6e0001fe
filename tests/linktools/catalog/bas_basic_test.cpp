// The byte-wise text helpers, the year-month comparison and the display forms.
#include "linktools/catalog/bas_basic.h"

#include <gtest/gtest.h>

#include "platform/text/sjis.h"

namespace linktools {
namespace {

TEST(CompareYearMonth, TwoDigitYearsPivotAt60) {
  struct Case {
    const char* first;
    const char* second;
    int expected;
  };
  // In the last two cases a text is not four characters long and no century is worked out: the
  // shorter text is the beginning of the longer one and counts as less.
  const Case cases[] = {
      {"5912", "6001", 1},    // December 2059 after January 1960
      {"9912", "0001", -1},   // December 1999 before January 2000
      {"0504", "0504", 0},
      {"    ", "0001", -1},   // four blanks before every date
      {"    ", "6001", -1},
      {"0001", "    ", 1},
      {"0504", "05041", -1},  // a four- against a five-character text: compared unchanged
      {"1001", "100", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareYearMonth(c.first, c.second), c.expected) << c.first << " " << c.second;
  }
  // The text comparison ignores case; the default goes by character codes, where 'a' (97) is above
  // 'A' (65).
  EXPECT_EQ(CompareYearMonth("ab", "AB", text::vb::Compare::kText), 0);
  EXPECT_EQ(CompareYearMonth("ab", "AB"), 1);
}

TEST(MidA, CutsByteWise) {
  // Positions count from 1 in Shift-JIS bytes. Each of these characters takes two, so byte 3
  // starts the second one.
  EXPECT_EQ(MidA("部品", 3, 2), "品");
  EXPECT_EQ(MidA("AB部品", 3), "部品");
  EXPECT_EQ(MidA("ABC", 5, 2), "");
}

TEST(MidAStatement, FillsWithinTheTextsBytes) {
  struct Case {
    std::string text;
    std::size_t start;
    std::optional<std::size_t> length;
    std::string value;
    std::string expected;
  };
  // In the first case bytes 8 to 10 are left, which hold three of the five letters. In the fifth,
  // bytes 2 and 3 are replaced, and bytes 1 and 4, each half a character, turn blank.
  const Case cases[] = {
      {"          ", 8, 5, "ABCDE", "       ABC"},  // never past the end
      {"          ", 1, 3, "ABCDE", "ABC       "},
      {"          ", 2, std::nullopt, "XY", " XY       "},
      {"          ", 4, 3, "部品", "   部     "},  // the second character cut in half
      {"部品部品", 2, 2, "AB", " AB 部品"},  // the halves left of the text's characters blanked
      {"ABCD", 3, 1, "部", "AB D"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    MidAStatement(text, c.start, c.length, c.value);
    EXPECT_EQ(text, c.expected) << c.text << " at " << c.start;
    // The byte length stays the same even where a character was cut.
    EXPECT_EQ(text::SjisLen(text), text::SjisLen(c.text));
  }
}

TEST(HasLetter, OnlyLettersAToZ) {
  EXPECT_TRUE(HasLetter("12345a"));
  EXPECT_TRUE(HasLetter("Z"));
  EXPECT_FALSE(HasLetter("1234567"));
  EXPECT_FALSE(HasLetter(""));
  // Full-width letters do not count.
  EXPECT_FALSE(HasLetter("１２Ａ"));
}

// The groups are five, five and the rest; a hyphen appears only when something follows it.
TEST(FormatPartNo, DisplayAndEntryForms) {
  EXPECT_EQ(FormatPartNo("044652001001", true), "04465-20010-01");
  EXPECT_EQ(FormatPartNo("0446520010", true), "04465-20010");
  EXPECT_EQ(FormatPartNo("044652", true), "04465-2");
  EXPECT_EQ(FormatPartNo("04465", true), "04465");
  EXPECT_EQ(FormatPartNo("   ", true), "");
  EXPECT_EQ(FormatPartNo("04465-20010-01", false), "044652001001");
}

TEST(FormatPrice, ThousandsWithoutDecimals) {
  EXPECT_EQ(FormatPrice("1234567"), "1,234,567");
  EXPECT_EQ(FormatPrice("0005800"), "5,800");
  // A price of zero shows as nothing, not as "0".
  EXPECT_EQ(FormatPrice("0000000"), "");
  EXPECT_EQ(FormatPrice(""), "");
}

TEST(AddThreeMonths, RollsIntoJanuary) {
  // October and November both give January of the next year, and the year wraps from 99 to 00.
  EXPECT_EQ(AddThreeMonths("0504"), "0507");
  EXPECT_EQ(AddThreeMonths("0510"), "0601");
  EXPECT_EQ(AddThreeMonths("0511"), "0601");
  EXPECT_EQ(AddThreeMonths("9912"), "0001");
}

}  // namespace
}  // namespace linktools
