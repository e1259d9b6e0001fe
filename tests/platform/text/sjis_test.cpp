#include "platform/text/sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace text {
namespace {

struct RoundTrip {
  const char* utf8;
  const char* sjis;
};

TEST(SjisTest, ConvertsBothWays) {
  const std::vector<RoundTrip> cases = {
      {"", ""},
      {"ABC 123", "ABC 123"},
      {"C:\\VORN\\BXMR", "C:\\VORN\\BXMR"},  // 0x5C stays a backslash
      {"部品", "\x95\x94\x95\x69"},
      {"ｶﾞ", "\xB6\xDE"},                     // half-width katakana are single bytes
      {"ソ", "\x83\x5C"},                     // trail byte 0x5C
      {"①", "\x87\x40"},                      // NEC extension
      {"該当部番ナシ", "\x8A\x59\x93\x96\x95\x94\x94\xD4\x83\x69\x83\x56"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToSjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(FromSjis(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(SjisLen(c.utf8), std::string(c.sjis).size()) << c.utf8;
  }
}

TEST(SjisTest, LeadBytesAreThoseOfCodePage932) {
  // The edges of the two ranges of lead bytes, 0x81-0x9F and 0xE0-0xFC, and bytes far off them.
  const std::vector<std::pair<unsigned char, bool>> cases = {
      {0x00, false}, {0x40, false}, {0x7F, false}, {0x80, false}, {0x81, true},
      {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
      {0xFC, true},  {0xFD, false}, {0xFF, false}, {0x01, false}, {0xC1, false}};
  for (const auto& [byte, lead] : cases) EXPECT_EQ(IsLeadByte(byte), lead) << int{byte};
}

TEST(SjisTest, DoubleByteCharactersAreThePairsTheDecoderMaps) {
  // Every pair of bytes: one character exactly when FromSjis decodes it to one (a lead byte and
  // a second byte the code page maps with it), else each byte one of its own.
  const auto characters = [](const std::string& utf8) {
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  int pairs = 0;
  for (int lead = 0; lead < 256; ++lead) {
    for (int second = 0; second < 256; ++second) {
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(second)};
      const bool one = characters(FromSjis(bytes)) == 1;
      ASSERT_EQ(IsDoubleByteCharacter(static_cast<unsigned char>(lead),
                                      static_cast<unsigned char>(second)),
                one)
          << std::hex << lead << " " << second;
      pairs += one ? 1 : 0;
    }
  }
  EXPECT_EQ(pairs, 9604);  // the characters of two bytes that code page 932 has
}

TEST(SjisTest, UnencodableBecomesQuestionMark) {
  EXPECT_EQ(ToSjis("a😀b"), "a?b");
  EXPECT_EQ(ToSjis("a\xFF" "b"), "a?b");  // invalid UTF-8
}

TEST(SjisTest, LoneLeadByteDecodesToOneBlank) {
  EXPECT_EQ(FromSjis("AB\x95"), "AB ");           // cut at the end
  EXPECT_EQ(FromSjis("\x95" "\x01" "C"), " \x01" "C");  // no valid trail byte
  EXPECT_EQ(FromSjis("\x80" "A"), " A");          // never a valid byte in code page 932
}

TEST(SjisTest, BytesCutOutOfACharacterDecodeOnTheirOwn) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  const std::vector<Case> cases = {
      {"\xB6", "ｶ"},   // a trail byte 0xA1-0xDF alone is a half-width katakana
      {"\x40", "@"},   // a trail byte 0x40-0x7E alone is ASCII
      {"\x5C", "\\"},  // the trail byte of "ソ" alone is a backslash
      // Bytes that are never a character: one blank each.
      {"\x80", " "},
      {"\xA0", " "},
      {"\xFD", " "},
      {"\xFE", " "},
      {"\xFF", " "},
      {"\x85\x40", " @"},       // an unassigned code: a blank for its lead byte
      {"\x81\x7F", " \x7F"},    // a lead byte without a valid trail byte
      {"\x95\x94\x95", "部 "},  // "部品" cut after three bytes
      {"\x94\x95\x69", "舶i"},  // cut after the first byte: the rest pairs up anew
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromSjis(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(ToSjis(FromSjis(c.sjis)).size(), std::string(c.sjis).size()) << c.utf8;
  }
}

TEST(SjisTest, BlanksAndDigitsBetweenCharactersDecodeAsThemselves) {
  // No character of the code page begins or goes on with a byte below 0x40; a lead byte before
  // one is a blank, as a lead byte at the end is. Bytes from 0x40 pair with a lead byte.
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"\x95\x94 \x95\x69", "部 品"},
      {"\x95 ", "  "},                       // a lead byte before a blank
      {"\x95" "1", " 1"},                    // before a digit
      {std::string("\x95\0", 2), std::string(" \0", 2)},
      {"\x95 @", "  @"},                     // the blank, then "@" on its own
      {"\x95@", "鼻"},                       // "@" (0x40) is a trail byte
      {"\xB6" "1\xDE", "ｶ1ﾞ"},
      {"12\x83\x5C" "34", "12ソ34"},           // a trail byte 0x5C
      {"AB \x80 CD", "AB   CD"},
      {"\x95\x94\x95" + std::string(2000, ' '), "部 " + std::string(2000, ' ')},
      {std::string(2000, ' ') + "\x95\x94", std::string(2000, ' ') + "部"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromSjis(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(ToSjis(FromSjis(c.sjis)).size(), c.sjis.size()) << c.utf8;
  }
}

TEST(SjisTest, EncodesAsWindowsDoes) {
  struct Case {
    const char* utf8;
    const char* sjis;
  };
  const std::vector<Case> cases = {
      // Both forms of the wave dash, the parallel sign and the minus sign.
      {"～", "\x81\x60"},
      {"〜", "\x81\x60"},
      {"∥", "\x81\x61"},
      {"‖", "\x81\x61"},
      {"－", "\x81\x7C"},
      {"−", "\x81\x7C"},
      {"¥", "\x5C"},
      // Not in the code page.
      {"é", "?"},
      {"€", "?"},
      {"\xC2\xA0", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToSjis(c.utf8), c.sjis) << c.utf8;
  EXPECT_EQ(FromSjis("\x81\x60"), "～");
}

TEST(SjisTest, CutNeverSplitsACharacter) {
  const std::string bytes = ToSjis("A部品");  // 5 bytes
  EXPECT_EQ(CutSjis(bytes, 5), bytes);
  EXPECT_EQ(CutSjis(bytes, 4), ToSjis("A部 "));
  EXPECT_EQ(CutSjis(bytes, 3), ToSjis("A部"));
  EXPECT_EQ(CutSjis(bytes, 2), "A ");
  EXPECT_EQ(CutSjis(bytes, 0), "");
}

TEST(SjisTest, FieldsKeepTheirByteWidth) {
  std::string block(12, '*');
  StoreField(block, 2, 5, "部品AB");  // 6 bytes into 5: the B is cut
  EXPECT_EQ(block.substr(2, 5), ToSjis("部品A"));
  EXPECT_EQ(block.substr(0, 2), "**");
  EXPECT_EQ(block.substr(7), "*****");

  StoreField(block, 2, 4, "A部品");  // the third character straddles the end
  EXPECT_EQ(ReadField(block, 2, 4), "A部 ");

  StoreField(block, 0, 12, "ｶﾞ");
  EXPECT_EQ(ReadField(block, 0, 12), "ｶﾞ          ");

  // A field that begins or ends inside a double-byte character still decodes to its width.
  StoreField(block, 0, 4, "部品");
  EXPECT_EQ(ReadField(block, 0, 3), "部 ");
}

}  // namespace
}  // namespace text
