/*
 * Checks fixed-width records whose fields are found by offset and width in one block of Shift-JIS
 * bytes. Text goes in and comes out as UTF-8, while the offsets and widths count encoded bytes.
 * The first two tests share one sample layout; the last builds small layouts of its own to see
 * which ones CheckLayout refuses.
 */
#include "platform/text/record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/sjis.h"

namespace text {
namespace {

// A replacement record: a key, then two substitute blocks of 65 bytes.
constexpr Field kPoextFields[] = {
    {"HANEXT", 0, 3},     {"BNO1", 3, 17},      {"COMMENT1", 20, 40},
    {"SOUBETU1", 60, 1},  {"PRICE1", 61, 7},    {"BNO2", 68, 17},
    {"COMMENT2", 85, 40}, {"SOUBETU2", 125, 1}, {"PRICE2", 126, 7},
};
// 3 bytes of key and 2 blocks of 65 make 133. The last field starts at 126 and is 7 wide, so it
// ends exactly at the record's end.
constexpr RecordLayout kPoext{"PoextRecord", 133, kPoextFields};

TEST(RecordLayoutTest, FieldsReadAndStoreInPlace) {
  ASSERT_TRUE(CheckLayout(kPoext).ok()) << CheckLayout(kPoext).message();
  Record record(kPoext);
  EXPECT_EQ(std::string(record.bytes().data(), record.bytes().size()), std::string(133, ' '));

  // Setting through a Field needs no lookup; setting by name can miss, so those calls return a
  // status to check.
  record.Set(kPoextFields[0], "012");
  ASSERT_TRUE(record.Set("COMMENT1", "新品番に変更").ok());
  ASSERT_TRUE(record.Set("PRICE2", "0001200").ok());
  ASSERT_TRUE(record.Set("SOUBETU2", "部").ok());  // two bytes into one: a blank

  const std::string bytes(record.bytes().data(), record.bytes().size());
  EXPECT_EQ(bytes.size(), 133u);
  EXPECT_EQ(bytes.substr(0, 3), "012");
  EXPECT_EQ(bytes.substr(20, 40), FitSjis("新品番に変更", 40));
  // Byte 125 is the blanked SOUBETU2 and the seven after it are PRICE2, so one slice shows both
  // fields in their places.
  EXPECT_EQ(bytes.substr(125, 8), " 0001200");
  EXPECT_EQ(bytes.substr(3, 17), std::string(17, ' '));  // neighbours untouched

  // Six characters of two bytes take 12 of the 40 bytes, which leaves 28 blanks; Get does not trim
  // them.
  EXPECT_EQ(record.Get("COMMENT1").value(), "新品番に変更" + std::string(28, ' '));
  EXPECT_EQ(record.Get(*kPoext.Find("PRICE2")), "0001200");
  EXPECT_EQ(record.Get("HANEXT").value(), "012");

  record.Clear();
  EXPECT_EQ(record.Get("HANEXT").value(), "   ");
}

TEST(RecordLayoutTest, UnknownFieldNamesAreStatuses) {
  Record record(kPoext);
  EXPECT_EQ(kPoext.Find("PRICE3"), nullptr);
  const auto got = record.Get("PRICE3");
  EXPECT_FALSE(got.ok());
  EXPECT_NE(got.status().message().find("PRICE3"), std::string::npos);
  EXPECT_FALSE(record.Set("price1", "1").ok());  // names are exact
  // A refused Set must leave the record as it was, still all blanks.
  EXPECT_EQ(std::string(record.bytes().data(), record.bytes().size()), std::string(133, ' '));
}

TEST(RecordLayoutTest, CheckFindsBrokenTables) {
  struct Case {
    std::vector<Field> fields;
    const char* culprit;  // nullptr: the table is sound
  };
  // Records here are 10 bytes long: B at 2 with width 8 ends at 10 and fits, with width 9 it ends
  // at 11 and does not. Where two entries clash, the later one is blamed.
  const std::vector<Case> cases = {
      {{{"A", 0, 2}, {"B", 2, 8}}, nullptr},
      {{{"A", 0, 2}, {"B", 5, 5}}, nullptr},  // a gap is filler
      {{}, nullptr},
      {{{"A", 0, 3}, {"B", 2, 8}}, "B"},  // overlap
      {{{"A", 0, 2}, {"B", 2, 9}}, "B"},  // beyond the record's 10 bytes
      {{{"A", 0, 2}, {"B", 2, 0}}, "B"},  // no width
      {{{"A", 0, 2}, {"A", 2, 2}}, "A"},  // named twice
      {{{"B", 4, 2}, {"A", 0, 2}}, "A"},  // out of order
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RecordLayout layout{"Test", 10, cases[i].fields};
    const core::Status status = CheckLayout(layout);
    // Handled apart because a null culprit must not reach the string concatenation below.
    if (cases[i].culprit == nullptr) {
      EXPECT_TRUE(status.ok()) << i << ": " << status.message();
    } else {
      EXPECT_FALSE(status.ok()) << i;
      EXPECT_NE(status.message().find(std::string("Test.") + cases[i].culprit), std::string::npos)
          << i << ": " << status.message();
    }
  }
}

}  // namespace
}  // namespace text
