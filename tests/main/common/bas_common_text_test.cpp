// Byte-counted text, the position search, the busy pointer and the goods-number kinds.
#include <gtest/gtest.h>

#include "main/common/bas_common.h"
#include "tests/main/test_host.h"

namespace common {
namespace {

TEST(AnsiText, LengthCountsShiftJisBytes) {
  EXPECT_EQ(AnsiLen("ｱｲｳ"), 3);
  EXPECT_EQ(AnsiLen("部品名"), 6);
  EXPECT_EQ(AnsiLen("AB"), 2);
  EXPECT_EQ(AnsiLen(""), 0);
}

TEST(AnsiText, StrConvVRoundTrip) {
  EXPECT_EQ(StrConvV("部A", kVbFromUnicode),
            "\x95\x94"
            "A");
  EXPECT_EQ(StrConvV("\x95\x94"
                     "A",
                     kVbUnicode),
            "部A");
  EXPECT_EQ(StrConvV("x", 1), "x");
}

TEST(AnsiText, CutsTable) {
  struct Case {
    const char* name;
    core::Result<std::string> got;
    const char* want;
  };
  const Case cases[] = {
      {"left beyond the end", AnsiLeft("ABCDE", 9), "ABCDE"},
      {"left zero", AnsiLeft("ABCDE", 0), ""},
      {"left mixed", AnsiLeft("部A品", 3), "部A"},
      {"mid of a goods number", AnsiMid("12345ABCDEFG", 6, 4), "ABCD"},
      {"mid past the end", AnsiMid("12345ABCDEFG", 20), ""},
      {"mid to the end", AnsiMid("12345ABCDEFG", 11), "FG"},
      {"mid counts bytes", AnsiMid("部品12", 5, 2), "12"},
      {"right", AnsiRight("ABCDE", 2), "DE"},
      {"right beyond", AnsiRight("AB", 5), "AB"},
      {"right zero", AnsiRight("AB", 0), ""},
      // A cut inside a double-byte character: the lone lead byte becomes a blank.
      {"left inside a character", AnsiLeft("部品", 3), "部 "},
      // 品 is 0x95 0x69: its lone trail byte is the ASCII letter i.
      {"mid from a trail byte", AnsiMid("部品", 4), "i"},
      // ア is 0x83 0x41: its last byte alone is the letter A.
      {"right of a full-width A", AnsiRight("ア", 1), "A"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.got.ok()) << c.name;
    EXPECT_EQ(c.got.value(), c.want) << c.name;
  }
}

TEST(AnsiText, InvalidArgumentsFail) {
  EXPECT_FALSE(AnsiLeft("AB", -1).ok());
  EXPECT_FALSE(AnsiRight("AB", -1).ok());
  EXPECT_FALSE(AnsiMid("AB", 0).ok());
  EXPECT_FALSE(AnsiMid("AB", 1, -1).ok());
}

TEST(InStrV, FormsOfTheSearch) {
  EXPECT_EQ(InStrV(1, "abcABC", "ABC", 0), 4);  // exact
  EXPECT_EQ(InStrV(1, "abcABC", "ABC", 1), 1);  // upper-cased
  EXPECT_EQ(InStrV("c:\\usr\\vorn", "USR\\VORN"), 4);
  EXPECT_EQ(InStrV(5, "abcabc", "ABC"), 0);
  EXPECT_EQ(InStrV(std::string("AB\0C", 4), std::string(1, '\0')), 3);
}

TEST(SetHourglass, OneNormalRequestEndsEveryBusyOne) {
  TempRoot tmp;
  winapi::Root root(tmp.dir());
  TestHost host(root);
  Bxmr b(host);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SetHourglass(b, forms::kPointerHourglass).ok());
  EXPECT_EQ(host.pointer, forms::kPointerHourglass);
  EXPECT_EQ(b.g.hourglass_count, 3);
  ASSERT_TRUE(SetHourglass(b, forms::kPointerDefault).ok());
  EXPECT_EQ(host.pointer, forms::kPointerDefault);
  EXPECT_EQ(b.g.hourglass_count, 0);
  // Another shape is set as it is and leaves the count.
  ASSERT_TRUE(SetHourglass(b, forms::kPointerHourglass).ok());
  ASSERT_TRUE(SetHourglass(b, 3).ok());
  EXPECT_EQ(host.pointer, 3);
  EXPECT_EQ(b.g.hourglass_count, 1);
  // The count is a 16-bit number.
  b.g.hourglass_count = 32767;
  EXPECT_FALSE(SetHourglass(b, forms::kPointerHourglass).ok());
}

TEST(ClassifyBxmrNo, Kinds) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {
      {"12345-67890-12", 0},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ", 1},
      {"  ｼﾞｭﾝｾｲｦｼﾖｳ ", 1},
      {"ｶﾞｲﾄｳﾅｼ", 2},
      {"該当部番ナシ", 2},  // trail bytes in the katakana range count
      {"選択されませんでした", 2},
      {"ＡＢＣ", 0},
      {"ｰ", 0},  // the long-vowel mark 0xB0 is below the range
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyBxmrNo(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace common
