#include "platform/bxmr32/fake_export_library.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sjis.h"

namespace bxmr32 {
namespace {

using Reply = FakeExportLibrary::Reply;

TEST(FakeExportLibraryTest, RecordsEveryCallWithItsArguments) {
  FakeExportLibrary fake;
  std::string list = "Q:\\*R:\\*";
  std::string key1(50, ' ');
  std::string key2(50, ' ');
  ASSERT_TRUE(fake.Vornstat(list, 2, key1, key2).ok());
  std::string part_key = text::ToSjis("ｱｲｳ");
  std::string answer(30, ' ');
  ASSERT_TRUE(fake.Vornppd_chk(key1, part_key, answer, 0).ok());
  std::string big(10000, ' ');
  ASSERT_TRUE(fake.Vornppd_out(key1, key2, part_key, 4, big, 6).ok());
  ASSERT_TRUE(fake.Vornssd_out(key1, key2, part_key, big, 5).ok());

  ASSERT_EQ(fake.calls().size(), 4u);
  const FakeExportLibrary::Call& stat = fake.calls()[0];
  EXPECT_EQ(stat.function, "Vornstat");
  EXPECT_EQ(stat.texts, (std::vector<std::string>{"Q:\\*R:\\*", key1, key2}));
  // Numbers are recorded apart from texts, so an index into texts skips them: key1 is texts[1]
  // though it is the third argument.
  EXPECT_EQ(stat.numbers, std::vector<std::int32_t>{2});
  EXPECT_EQ(stat.sizes, (std::vector<std::size_t>{8, 50, 50}));

  const FakeExportLibrary::Call& chk = fake.calls()[1];
  EXPECT_EQ(chk.texts[1], "ｱｲｳ");  // decoded from the Shift-JIS buffer
  // Sizes count the bytes passed in, before decoding: each half-width kana takes one byte in
  // Shift-JIS.
  EXPECT_EQ(chk.sizes[1], 3u);
  EXPECT_EQ(chk.numbers, std::vector<std::int32_t>{0});
  EXPECT_EQ(fake.calls()[2].numbers, (std::vector<std::int32_t>{4, 6}));
  EXPECT_EQ(fake.calls()[3].numbers, std::vector<std::int32_t>{5});
  EXPECT_EQ(fake.calls()[3].sizes[3], 10000u);

  EXPECT_EQ(fake.CallsOf("Vornppd_chk").size(), 1u);
  fake.ClearCalls();
  EXPECT_TRUE(fake.calls().empty());
}

TEST(FakeExportLibraryTest, ScriptedRepliesWriteIntoTheirArgumentsInOrder) {
  FakeExportLibrary fake;
  // Positions in a reply count from 1 and include the numeric arguments: in Vornstat(list, 1,
  // key1, key2), 3 is key1 and 4 is key2.
  fake.Script("Vornstat", Reply::Returns(0, {{3, "KEY-ONE"}, {4, "KEY-TWO"}}));
  fake.Script("Vornppd_chk", Reply::Returns(0, {{3, "1234567890AB S0001980"}}));
  fake.Script("Vornppd_chk", Reply::Returns(7));

  std::string list = "Q:\\*";
  std::string key1(50, ' ');
  std::string key2(50, ' ');
  EXPECT_EQ(fake.Vornstat(list, 1, key1, key2).value_or(-1), 0);
  // A text shorter than its buffer leaves the length unchanged: 7 characters and 43 blanks make
  // 50.
  EXPECT_EQ(key1, "KEY-ONE" + std::string(43, ' '));
  EXPECT_EQ(key2, "KEY-TWO" + std::string(43, ' '));

  std::string part_key = "1234567890  ";
  std::string answer(30, ' ');
  EXPECT_EQ(fake.Vornppd_chk(key1, part_key, answer, 0).value_or(-1), 0);
  EXPECT_EQ(answer, "1234567890AB S0001980" + std::string(9, ' '));
  std::string second(30, ' ');
  // The second scripted reply is used here; it carries no texts, so the buffer keeps its blanks.
  EXPECT_EQ(fake.Vornppd_chk(key1, part_key, second, 0).value_or(-1), 7);
  EXPECT_EQ(second, std::string(30, ' '));
  // The key passed in stays as the caller gave it.
  EXPECT_EQ(part_key, "1234567890  ");
}

TEST(FakeExportLibraryTest, WritesStayWithinTheBufferAndWholeCharacters) {
  FakeExportLibrary fake;
  // 29 digits and a two-byte character need 31 bytes in Shift-JIS, one more than the answer buffer
  // holds.
  fake.Script("Vornppd_chk", Reply::Returns(0, {{3, "12345678901234567890123456789ア"}}));
  std::string key1(50, ' ');
  std::string part_key = "X";
  std::string answer(30, ' ');
  ASSERT_TRUE(fake.Vornppd_chk(key1, part_key, answer, 0).ok());
  // The double-byte character would straddle byte 30: it becomes a blank.
  EXPECT_EQ(answer, "12345678901234567890123456789 ");
}

TEST(FakeExportLibraryTest, FailuresAndDefaults) {
  FakeExportLibrary fake;
  fake.Script("Vornppd_chk",
              Reply::Fails(core::Status(kErrDllNotFound, "ファイルが見つかりません。BXMR32.DLL")));
  // Setting a default does not displace the queued failure: the first call below still fails, and
  // the second gets 3.
  fake.SetDefault("Vornppd_chk", Reply::Returns(3, {{3, "DEFAULT"}}));

  std::string key1(50, ' ');
  std::string part_key = "1234567890  ";
  std::string answer(30, ' ');
  core::Result<std::int32_t> failed = fake.Vornppd_chk(key1, part_key, answer, 0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().code(), kErrDllNotFound);
  EXPECT_EQ(answer, std::string(30, ' '));

  // The fallback of -1 differs from the expected 3, so a failed call cannot pass for an answer.
  EXPECT_EQ(fake.Vornppd_chk(key1, part_key, answer, 0).value_or(-1), 3);
  EXPECT_EQ(answer.substr(0, 7), "DEFAULT");
  EXPECT_EQ(fake.CallsOf("Vornppd_chk").size(), 2u);  // a failing call is recorded too

  // A function with neither script nor default writes nothing and answers 1.
  std::string list = "Q:\\*";
  std::string key2(50, ' ');
  EXPECT_EQ(fake.Vornstat(list, 1, key1, key2).value_or(-1), 1);
  EXPECT_EQ(key1, std::string(50, ' '));
}

}  // namespace
}  // namespace bxmr32
