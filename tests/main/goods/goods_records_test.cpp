// The goods catalogue readers and the goods-number helpers.
#include "main/goods/goods_records.h"

#include <gtest/gtest.h>

#include "main/common/goods_number.h"
#include "main/goods/resolvers.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

using recmgr::Blv01Record;
using recmgr::Blv02Record;
using recmgr::SihanRecord;

// A part code is compared as a seven-character key: short ones are padded with spaces, long ones
// cut. IsLineRecord pads its second argument likewise, so "1234" matches "1234   " but not "12345
// ", and "123456" does not match a record that merely begins with it.
TEST(PartKeyTest, PadsAndCutsToSevenCharacters) {
  EXPECT_EQ(PartKey("1234"), "1234   ");
  EXPECT_EQ(PartKey(""), "       ");
  EXPECT_EQ(PartKey("123456789"), "1234567");
  EXPECT_TRUE(IsLineRecord("1234   ", "1234"));
  EXPECT_TRUE(IsLineRecord("1234567", "1234567"));
  EXPECT_FALSE(IsLineRecord("1234567", "123456"));
  EXPECT_FALSE(IsLineRecord("12345  ", "1234"));
}

// FormatBxmrNo changes both arguments: the display form goes into the second, and the first may
// come back padded. "ABCDE12345K" has eleven characters, returns with a twelfth, a space, and that
// space stays in the display form "ABCDE-12345-K ". A blank tail gives no second hyphen, and a
// blank number gives an empty display. Text in kana is trimmed but gets no hyphens.
TEST(FormatBxmrNoTest, DisplayForms) {
  struct Case {
    std::string number, display, number_after;
  };
  const Case cases[] = {
      {"ABCDE12345  ", "ABCDE-12345", "ABCDE12345  "},
      {"ABCDE12345K ", "ABCDE-12345-K ", "ABCDE12345K "},
      {"ABCDE12345K", "ABCDE-12345-K ", "ABCDE12345K "},
      {"ABCDE12345KL", "ABCDE-12345-KL", "ABCDE12345KL"},
      {"ABC         ", "ABC", "ABC         "},
      {"            ", "", "            "},
      {"ｼﾞｭﾝｾｲｦｼﾖｳ ", "ｼﾞｭﾝｾｲｦｼﾖｳ", "ｼﾞｭﾝｾｲｦｼﾖｳ "},
  };
  for (const Case& c : cases) {
    std::string number = c.number, result;
    common::FormatBxmrNo(number, result);
    EXPECT_EQ(result, c.display) << c.number;
    EXPECT_EQ(number, c.number_after) << c.number;
  }
  // Each single quote is doubled for use inside an SQL literal, so two quotes become four.
  EXPECT_EQ(common::QuoteSql("O'Neil"), "O''Neil");
  EXPECT_EQ(common::QuoteSql("''"), "''''");
  EXPECT_EQ(common::QuoteSql(""), "");
}

// The arguments are the voltage and two wattages. A blank second wattage drops the slash part:
// "12V-21W". A blank voltage or first wattage makes the whole rating ten spaces, not an empty
// string.
TEST(FormatBulbRatingTest, Ratings) {
  EXPECT_EQ(FormatBulbRating("12", "21 ", "5  "), "12V-21/5W");
  EXPECT_EQ(FormatBulbRating("12", "21 ", "   "), "12V-21W");
  EXPECT_EQ(FormatBulbRating("12", "100", "55 "), "12V-100/55W");
  EXPECT_EQ(FormatBulbRating("  ", "21 ", "5  "), std::string(10, ' '));
  EXPECT_EQ(FormatBulbRating("12", "   ", "5  "), std::string(10, ' '));
}

// A price of zero and a blank price field both print as nothing. The right-aligned form keeps its
// width of ten even then, so zero gives ten spaces.
TEST(FormatPriceTest, PatternAndRightAlignment) {
  EXPECT_EQ(FormatPrice(PriceValue("0001980")), "1,980");
  EXPECT_EQ(FormatPrice(PriceValue("0000000")), "");
  EXPECT_EQ(FormatPrice(PriceValue("       ")), "");
  EXPECT_EQ(FormatPriceRight10(1980), "     1,980");
  EXPECT_EQ(FormatPriceRight10(0), std::string(10, ' '));
}

class LineRecordsTest : public GoodsTest {};

TEST_F(LineRecordsTest, SeriesOfOnePartCodeInKeyOrder) {
  using R = Blv01Record;
  // The two records of part code "1234" are written with "12345" between them, so the expected
  // series {"A", "B"} depends on reading by key and not in file order. It also shows that a longer
  // code with the same beginning is left out.
  Catalogue<R>({Rec<R>({{R::kPARTSNO, "1234"}, {R::kBXMRBNO, "A"}}),
                Rec<R>({{R::kPARTSNO, "12345"}, {R::kBXMRBNO, "C"}}),
                Rec<R>({{R::kPARTSNO, "1234"}, {R::kBXMRBNO, "B"}}),
                Rec<R>({{R::kPARTSNO, "9999999"}, {R::kBXMRBNO, "Z"}})});
  struct Case {
    std::string part_code;
    // The expected status of First: 0 when a record was found, 4 being Btrieve's status for a key
    // value that is not there.
    std::int16_t first;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"1234", 0, {"A", "B"}},  // a short code is read padded, its series included
      {"12345", 0, {"C"}},      // ends where the part code changes
      {"9999999", 0, {"Z"}},    // ends at the end of the file
      {"5555", 4, {}},
  };
  for (const Case& c : cases) {
    LineRecords<R> records(*b_);
    ASSERT_EQ(records.Open(), 0);
    recmgr::RecordBuffer<R> r;
    EXPECT_EQ(records.First(c.part_code, r), c.first) << c.part_code;
    // Without a first record there is no series to follow, so the walk is left out.
    if (c.first != 0) continue;
    std::vector<std::string> numbers{text::vb::Trim(r.Get(R::kBXMRBNO))};
    while (records.Next(r) == Step::kRecord) numbers.push_back(text::vb::Trim(r.Get(R::kBXMRBNO)));
    EXPECT_EQ(numbers, c.numbers) << c.part_code;
  }
}

TEST_F(LineRecordsTest, MissingFileGivesTheOpenStatus) {
  RemoveCatalogueFile(Blv01Record::kFileName);
  LineRecords<Blv01Record> records(*b_);
  EXPECT_NE(records.Open(), 0);
}

// A found record must never be reported for a later number whose look-up fails.
TEST_F(LineRecordsTest, LookUpsAnswerFoundOnlyForTheirOwnRead) {
  WriteRecords("Q/BXMR/BLV_02.BTR", "BLV_02.BTR",
               {Rec<Blv02Record>({{Blv02Record::kMKRCODE, "KR"},
                                  {Blv02Record::kBXMRBNO, "9001110010  "},
                                  {Blv02Record::kJUNBNO, "G-9001110010"}})});
  WriteRecords("Q/BXMR/SIHAN.BTR", "SIHAN.BTR",
               {Rec<SihanRecord>({{SihanRecord::kBXMRBNO, "9001110010  "}})});
  EXPECT_EQ(common::FindJunBno(*b_, "KR", "9001110010  "), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtBlv02.Get(Blv02Record::kJUNBNO)), "G-9001110010");
  EXPECT_EQ(common::FindInSihan(*b_, "9001110010  "), 0);

  // A miss answers 1 and must also clear the shared record; otherwise the caller could take the
  // previous number's JUNBNO for this one.
  EXPECT_EQ(common::FindJunBno(*b_, "KR", "9001110020  "), 1);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtBlv02.Get(Blv02Record::kJUNBNO)), "");
  EXPECT_EQ(common::FindInSihan(*b_, "9001110020  "), 1);

  // Both look-ups succeed once more before the files go, so the shared record is filled and a
  // stale answer would be noticed.
  EXPECT_EQ(common::FindJunBno(*b_, "KR", "9001110010  "), 0);
  EXPECT_EQ(common::FindInSihan(*b_, "9001110010  "), 0);
  std::filesystem::remove(tmp_.At("Q/BXMR/BLV_02.BTR"));
  std::filesystem::remove(tmp_.At("Q/BXMR/SIHAN.BTR"));
  EXPECT_NE(common::FindJunBno(*b_, "KR", "9001110010  "), 0);
  EXPECT_EQ(text::vb::Trim(b_->g.gudtBlv02.Get(Blv02Record::kJUNBNO)), "");
  EXPECT_NE(common::FindInSihan(*b_, "9001110010  "), 0);
  // Missing, each file is named once.
  EXPECT_NE(common::FindInSihan(*b_, "9001110010  "), 0);
  std::vector<std::string> told;
  for (const common::Box& box : Boxes()) told.push_back(box.text);
  // Three failed look-ups give two boxes, since the second failure on SIHAN.BTR must not repeat
  // its message.
  EXPECT_EQ(
      told,
      (std::vector<std::string>{
          "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\BXMR\\BLV_02.BTR)がありません",
          "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\BXMR\\SIHAN.BTR)がありません"}));
}

TEST_F(LineRecordsTest, SkippingAheadAlongTheTypeCodesMeetsTheRecordsAWalkMeets) {
  // The other-goods walk passes over the records of other part codes under the vehicle's type
  // code and the longer codes beginning with it; skipping over them must meet the same records
  // of the line's part code in the same order, whatever the type codes' last bytes are.
  using recmgr::SyotbRecord;
  // Four of these begin with "ABC" and belong to the walk; "ABD" sorts after them and has to end
  // it.
  const std::vector<std::string> types = {"ABC", "ABC2", "ABC               !", "ABCZ", "ABD"};
  const std::vector<std::string> parts = {"P1", "P2", "P3", "P5", "P8"};
  std::vector<std::string> records;
  int serial = 0;
  for (const std::string& type : types) {
    for (const std::string& part : parts) {
      // P3 is written twice under each type code, so a skip that went past the first copy would
      // lose the second.
      for (int copy = 0; copy < (part == "P3" ? 2 : 1); ++copy) {
        recmgr::RecordBuffer<SyotbRecord> r;
        r.Set(SyotbRecord::kSHAKATA, type);
        r.Set(SyotbRecord::kPARTSNO, part);
        // The running number identifies each record, so a lost, repeated or reordered one shows in
        // the comparison.
        r.Set(SyotbRecord::kJUNBNO, std::to_string(++serial));
        records.emplace_back(r.view());
      }
    }
  }
  recmgr::RecordBuffer<SyotbRecord> ff;  // a type code whose last bytes are all 0xFF
  // Set as raw bytes because 0xFF is not valid text. Three letters and fifteen such bytes fill the
  // field, and there is no greater last byte left to step to.
  ff.SetRaw(SyotbRecord::kSHAKATA, "ABC" + std::string(15, '\xff'));
  ff.Set(SyotbRecord::kPARTSNO, "P3");
  ff.Set(SyotbRecord::kJUNBNO, "ff");
  records.emplace_back(ff.view());
  Catalogue<SyotbRecord>(records);

  // The records of `part` from the walk's first read on, while the type code begins with "ABC".
  auto walk = [&](const std::string& part, bool skipping) {
    recmgr::RecordBuffer<SyotbRecord> rec;
    std::vector<std::string> met;
    if (common::OpenCatalog(*b_, b_->g.gbytPosBlock, SyotbRecord::kFileName, rec.span()) != 0) {
      return met;
    }
    // The start key is the type code padded to eighteen characters followed by the seven-character
    // part code. The read takes the first record at or after it, so the walk also starts when no
    // record has exactly this key.
    std::string key = "ABC" + std::string(15, ' ') + PartKey(part);
    std::int16_t status = common::ReadCatalog(*b_, recmgr::kOpGetGreaterOrEqual,
                                              b_->g.gbytPosBlock, rec.span(), key, 2);
    while (status == 0 && std::string(rec.Raw(SyotbRecord::kSHAKATA)).rfind("ABC", 0) == 0) {
      const bool of_line = IsLineRecord(rec.Raw(SyotbRecord::kPARTSNO), part);
      if (of_line) met.push_back(text::vb::Trim(rec.Get(SyotbRecord::kJUNBNO)));
      // Skips only from a record of another part code. After a matching one it reads the next
      // record, since that may be a further copy of the same key.
      status = skipping && !of_line
                   ? SkipToPartCode(*b_, rec, part)
                   : common::ReadCatalog(*b_, recmgr::kOpGetNext, b_->g.gbytPosBlock,
                                         rec.span(), key, 2);
    }
    // Both walks use the same shared position block, so it is closed before the next one opens the
    // file in it.
    common::CloseCatalog(*b_, b_->g.gbytPosBlock, rec.span());
    return met;
  };
  // P0 sorts before the stored part codes, P4 falls in a gap and P9 sorts after them; these three
  // must find nothing. P3 meets two records under each of the four "ABC" type codes and then "ff",
  // nine in all.
  for (const char* part : {"P0", "P1", "P3", "P4", "P8", "P9"}) {
    SCOPED_TRACE(part);
    const std::vector<std::string> every = walk(part, false);
    EXPECT_EQ(walk(part, true), every);
    EXPECT_EQ(every.empty(), std::string(part) == "P0" || std::string(part) == "P4" ||
                                 std::string(part) == "P9");
  }
  // Bytes of 0xFF sort last, so this record closes the series and shows that skipping got as far
  // as the highest type code.
  EXPECT_EQ(walk("P3", true).back(), "ff");
}

}  // namespace
}  // namespace goods
