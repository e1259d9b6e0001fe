// The replacement-number check against the export library's double.
#include <gtest/gtest.h>

#include "main/goods/resolvers.h"
#include "platform/bxmr32/fake_export_library.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

using Reply = bxmr32::FakeExportLibrary::Reply;

// Puts the double in place of the export library. The globals own it; fake_ only points to it, for
// scripting replies and reading the calls, and is valid as long as it stays installed there.
class CurrentPartNoTest : public GoodsTest {
 protected:
  void SetUp() override {
    GoodsTest::SetUp();
    auto fake = std::make_unique<bxmr32::FakeExportLibrary>();
    // Taken before the move, which leaves the local pointer empty.
    fake_ = fake.get();
    b_->g.bxmr32 = std::move(fake);
  }
  bxmr32::FakeExportLibrary* fake_ = nullptr;
};

// Hyphens are dropped and the key filled to 12 characters: 12345-67890 becomes ten digits and two
// blanks. Text without the hyphenated form goes through unchanged, so plain 1234567890 is not
// padded.
TEST_F(CurrentPartNoTest, KeysOfTheDisplayForms) {
  fake_->SetDefault("Vornstat", Reply::Returns(0, {{3, "K1"}, {4, "K2"}}));
  const std::pair<std::string, std::string> cases[] = {
      {"12345-67890-AB", "1234567890AB"},
      {"12345-67890", "1234567890  "},
      {"1234567890", "1234567890"},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ", "ｼﾞｭﾝｾｲｦｼﾖｳ"},
  };
  for (const auto& [shown, key] : cases) {
    std::string answer = "old";
    auto status = CheckCurrentPartNo(*b_, shown, answer);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.value(), 1);
    // The old text must not survive: without a reply text the answer is thirty blanks.
    EXPECT_EQ(answer, std::string(30, ' '));
    EXPECT_EQ(fake_->CallsOf("Vornppd_chk").back().texts[1], key);
  }
  // The first opening filled both key values, so the later checks do not open again.
  EXPECT_EQ(fake_->CallsOf("Vornstat").size(), 1u);
  EXPECT_EQ(fake_->CallsOf("Vornppd_chk")[0].sizes[0], 50u);
}

TEST_F(CurrentPartNoTest, OpensWhileBothValuesAreBlank) {
  std::string answer;
  ASSERT_TRUE(CheckCurrentPartNo(*b_, "12345-67890", answer).ok());
  ASSERT_TRUE(CheckCurrentPartNo(*b_, "12345-67890", answer).ok());
  EXPECT_EQ(fake_->CallsOf("Vornstat").size(), 2u);  // the library left both blank

  b_->g.gstrVornKey1 = std::string(50, ' ');
  // One value that is not blank is enough to prevent another opening.
  b_->g.gstrVornKey2 = "KEEP";
  ASSERT_TRUE(CheckCurrentPartNo(*b_, "12345-67890", answer).ok());
  EXPECT_EQ(fake_->CallsOf("Vornstat").size(), 2u);

  fake_->Script("Vornppd_chk", Reply::Returns(0, {{3, "123456789012 X0000450"}}));
  auto status = CheckCurrentPartNo(*b_, "12345-67890", answer);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.value(), 0);
  // The reply has 21 characters and is filled with 9 blanks to 30.
  EXPECT_EQ(answer, "123456789012 X0000450" + std::string(9, ' '));

  // A failed library call comes back as an error status, not as a result value.
  fake_->Script("Vornppd_chk", Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "none")));
  EXPECT_FALSE(CheckCurrentPartNo(*b_, "12345-67890", answer).ok());
}

}  // namespace
}  // namespace goods
