/*
 * Checks how an answer of the export library is cut into fixed-width records, how a record's
 * number and price become screen text, and how the library is asked for its lists. The plain tests
 * build their answers with Record() and call the functions directly. The fixture test puts a
 * scripted fake into the shared state b_->g, sets the keys there and then reads back the arguments
 * the fake was called with.
 */
#include "main/replacement/library_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/bxmr32/fake_export_library.h"
#include "platform/text/vb.h"
#include "tests/main/replacement/fixture.h"

namespace replacement {
namespace {
namespace vb = text::vb;

// One 139-character record: the fields at their places, the rest blank.
std::string Record(std::string_view marks, std::string_view number, std::string_view name,
                   std::string_view price) {
  // The fields take 3, 14 and 15 characters and two blanks follow, so the price starts after 34
  // characters. Each field is padded before it is cut, which keeps a short one from pulling the
  // next out of place.
  std::string r = vb::Left(std::string(marks) + "   ", 3) +
                  vb::Left(std::string(number) + std::string(14, ' '), 14) +
                  vb::Left(std::string(name) + std::string(15, ' '), 15) + "  " +
                  std::string(price);
  return vb::Left(r + std::string(kRecordChars, ' '), kRecordChars);
}

TEST(LibraryListsTest, RecordsAreCountedInCharactersAndEndAtTheFirstBlankOne) {
  const std::string first = Record(" 02", "12345-67890", "ブレーキパッド", "000001234");
  const std::string second = Record(" 05", "12345-67890-AB", "ﾊﾟｯﾄﾞｾｯﾄ", "000000000");
  const std::string blank(kRecordChars, ' ');
  EXPECT_EQ(AnswerRecords(first + second + blank + first),
            (std::vector<std::string>{first, second}));
  // A blank record in front hides the valid one behind it, so the result is empty.
  EXPECT_TRUE(AnswerRecords(blank + first).empty());
  EXPECT_TRUE(AnswerRecords("").empty());
  // A record cut short by the end of the answer is read with what it has.
  EXPECT_EQ(AnswerRecords(first + vb::Left(second, 131)),
            (std::vector<std::string>{first, vb::Left(second, 131)}));
  EXPECT_EQ(RecordPartNo(first), "12345-67890");
  EXPECT_EQ(RecordPartNo(second), "12345-67890-AB");
}

TEST(LibraryListsTest, NumbersAndPricesAsTheScreensShowThem) {
  struct Case {
    const char* in;
    const char* price;
  };
  // A price of zeros becomes empty text, while a blank one comes back unchanged with its nine
  // blanks.
  for (const Case& c : {Case{"000000000", ""}, Case{"000001234", "1,234"},
                        Case{"123456789", "123,456,789"}, Case{"         ", "         "}}) {
    EXPECT_EQ(ListPrice(c.in), c.price) << c.in;
  }
  EXPECT_EQ(SearchedNumberText("1234567890"), "12345-67890");
  EXPECT_EQ(SearchedNumberText("1234567890AB"), "12345-67890-AB");
  // The key is filled up to 12 characters, so a ten-digit number gets two trailing blanks.
  EXPECT_EQ(LibraryPartKey("1234567890"), "1234567890  ");
  EXPECT_EQ(LibraryPartKey("1234567890AB"), "1234567890AB");
}

class FetchLibraryListTest : public ReplacementFixture {};

TEST_F(FetchLibraryListTest, AsksWithTrimmedKeysAndThePartKey) {
  auto fake = std::make_unique<bxmr32::FakeExportLibrary>();
  // The raw pointer is taken before the move, because b_->g owns the fake from then on and the
  // test still has to script and question it.
  bxmr32::FakeExportLibrary* library = fake.get();
  b_->g.bxmr32 = std::move(fake);
  b_->g.gstrVornKey1 = "  Q:\\VORNPPPD   ";
  b_->g.gstrVornKey2 = "Q:\\VORNSSSD" + std::string(39, ' ');
  b_->g.gstrCurBxmrBno = "1234567890";
  const std::string record = Record(" 02", "12345-67899", "パッド", "000000980");
  using Reply = bxmr32::FakeExportLibrary::Reply;
  library->Script("Vornppd_out", Reply::Returns(0, {{5, record}}));
  library->Script("Vornssd_out", Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "gone")));

  core::Result<std::vector<std::string>> alternatives =
      FetchLibraryList(*b_, LibraryList::kAlternatives);
  ASSERT_TRUE(alternatives.ok());
  EXPECT_EQ(alternatives.value(), std::vector<std::string>{record});
  const auto call = library->CallsOf("Vornppd_out").at(0);
  EXPECT_EQ(call.texts.at(0), "Q:\\VORNPPPD");
  EXPECT_EQ(call.texts.at(1), "Q:\\VORNSSSD");
  EXPECT_EQ(call.texts.at(2), "1234567890  ");
  EXPECT_EQ(call.sizes.at(3), 10000u);
  // The failure scripted for Vornssd_out comes back with its own code.
  EXPECT_EQ(FetchLibraryList(*b_, LibraryList::kSets).status().code(), bxmr32::kErrDllNotFound);
}

}  // namespace
}  // namespace replacement
