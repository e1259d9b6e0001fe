// The goods-number display form, SQL quoting and the message table.
#include "main/common/goods_number.h"

#include <gtest/gtest.h>

#include "main/common/message_table.h"

namespace common {
namespace {

// Runs tables of inputs through the goods-number formatter and the SQL quoter, then looks up
// message texts by code. The formatter returns its text in one argument and may rewrite the other,
// so both are compared after each call. QuoteSql doubles each single quote and puts none around
// the text. A message lookup returns whether the code is known and fills in text and style.
TEST(FormatBxmrNo, Cases) {
  struct Case {
    const char* number;
    const char* want;
    // The input after the call: eleven characters come back padded with a blank to twelve.
    const char* number_after;
  };
  const Case cases[] = {
      {"ABCDE12345  ", "ABCDE-12345", "ABCDE12345  "},
      {"ABCDE12345K ", "ABCDE-12345-K ", "ABCDE12345K "},
      {"ABCDE12345K", "ABCDE-12345-K ", "ABCDE12345K "},
      {"ABCDE12345KL", "ABCDE-12345-KL", "ABCDE12345KL"},
      {"ABC         ", "ABC", "ABC         "},
      // Shorter than 10: trimmed and unformatted.
      {" ABCDE1234  ", "ABCDE1234", " ABCDE1234  "},
      {"            ", "", "            "},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ ", "ｼﾞｭﾝｾｲｦｼﾖｳ", "ｼﾞｭﾝｾｲｦｼﾖｳ "},
      {"ｱｲｳｴｵｶｷｸｹｺｻｼ", "ｱｲｳｴｵｶｷｸｹｺｻｼ", "ｱｲｳｴｵｶｷｸｹｺｻｼ"},
      // Longer texts show their last two characters.
      {"ABCDE12345XYZW", "ABCDE-12345-ZW", "ABCDE12345XYZW"},
  };
  for (const Case& c : cases) {
    std::string number = c.number;
    // A stale start shows that the result is overwritten even when the answer is empty.
    std::string result = "stale";
    FormatBxmrNo(number, result);
    EXPECT_EQ(result, c.want) << c.number;
    EXPECT_EQ(number, c.number_after) << c.number;
  }
}

TEST(QuoteSql, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},       {"ABC", "ABC"},   {"O'NEIL", "O''NEIL"},
      {"''", "''''"}, {"'A'", "''A''"}, {"ﾀｲﾔ'ｺｰﾄﾞ", "ﾀｲﾔ''ｺｰﾄﾞ"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(QuoteSql(in), want) << in;
}

TEST(MessageTable, TextsStylesAndUnknownCodes) {
  std::string text;
  int style = 0;
  ASSERT_TRUE(MessageText(1, text, style));
  EXPECT_EQ(text, "年月の範囲外です。");
  EXPECT_EQ(style, 48);
  ASSERT_TRUE(MessageText(21, text, style));
  EXPECT_EQ(text, "排気量の該当データが見つかりません。 Code=1");
  EXPECT_EQ(style, 16);
  ASSERT_TRUE(MessageText(22, text, style));
  EXPECT_EQ(text, "表示されていないデータがあります。\rご注意ください");
  ASSERT_TRUE(MessageText(29, text, style));
  EXPECT_EQ(text, "絵目次関連のファイルが不正です。");
  // Codes just outside the table, on both sides, are refused.
  for (int code : {0, 30, -1}) EXPECT_FALSE(MessageText(code, text, style)) << code;
}

}  // namespace
}  // namespace common
