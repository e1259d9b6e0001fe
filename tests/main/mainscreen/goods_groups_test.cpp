// The goods-group tables of the goods-group screen, built from the car's goods codes.
#include "main/mainscreen/goods_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recmgr/record_buffer.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/screen_fixture.h"

namespace mainscreen {
namespace {

using recmgr::CrshnRecord;
using recmgr::RecordBuffer;
using recmgr::ShncdRecord;

struct Group {
  std::string code, name, detail, sec, dspid;
};

class GoodsGroups : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    b_->g.gstrMkrCode = "KX";
    b_->g.gstrShaName = "ルミナス";
  }

  void WriteGroups(const std::vector<Group>& groups) {
    std::vector<std::string> records;
    for (const Group& g : groups) {
      RecordBuffer<ShncdRecord> r;
      r.Set(ShncdRecord::kSHOCODE, g.code);
      r.Set(ShncdRecord::kSHONAME, g.name);
      r.Set(ShncdRecord::kSHODETAIL, g.detail);
      r.Set(ShncdRecord::kSEC, g.sec);
      r.Set(ShncdRecord::kDSPID, g.dspid);
      records.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/SHNCD.BTR", "SHNCD.BTR", records);
  }

  void WriteCar(const std::string& count, const std::vector<std::string>& codes) {
    RecordBuffer<CrshnRecord> c;
    c.Set(CrshnRecord::kMKRCODE, "KX");
    c.Set(CrshnRecord::kSHANAME, "ルミナス");
    c.Set(CrshnRecord::kCOUNT, count);
    for (std::size_t i = 0; i < codes.size(); ++i) c.Set(CrshnRecord::kSHOCODE, codes[i], i);
    WriteRecords("Q/BXMR/CRSHN.BTR", "CRSHN.BTR", {std::string(c.view())});
  }

  // SHOCODE|SHONAMEDSP|SEC|KUBUN|DSPID|SHOCODE2|SELFLG per row, stored order.
  std::vector<std::string> Table(const char* table) {
    return Rows(std::string("SELECT SHOCODE, SHONAMEDSP, SEC, KUBUN, DSPID, SHOCODE2, SELFLG ") +
                "FROM " + table);
  }
};

// 25 groups of 26 codes (one without a group record): display order, not record order; the
// split after 20 rows; repeated names (also differing only in width or case) and section
// numbers blanked within a table, shown again at the top of the second.
TEST_F(GoodsGroups, TwentyFiveGroupsFillBothColumnsInDisplayOrder) {
  std::vector<Group> groups = {
      {"030", "バルブ", "ヘッド", "B1", "1"}, {"07A", "ｵｲﾙ", "5W-30", "C1", "5"},
      {"07B", "オイル", "10W-40", "C1", "6"}, {"07C", "abc", "", "C2", "7"},
      {"07D", "ＡＢＣ", "", "C2", "8"},       {"V1A", "ワイパー", "前", "W1", "30"},
      {"V1B", "ワイパー", "後", "W1", "31"},
  };
  std::vector<std::string> codes = {"030", "031", "07A", "07B", "07C", "07D", "V1A", "V1B", "09Z"};
  for (int i = 0; i < 17; ++i) {
    const std::string code =
        std::string("2") + static_cast<char>('A' + i / 10) + static_cast<char>('A' + i % 10);
    const int dsp = i < 13 ? 10 + i : 50 + i;
    groups.push_back(
        {code, "品目" + std::to_string(i), "", "S" + std::to_string(i), std::to_string(dsp)});
    codes.push_back(code);
  }
  WriteGroups(groups);
  std::reverse(codes.begin(), codes.end());
  WriteCar("026", codes);
  Exec("INSERT INTO ENTSHO_TBL2 (SHOCODE) VALUES ('OLD')");

  ASSERT_EQ(BuildGoodsList(*b_), 0);

  const auto first = Table("ENTSHO_TBL");
  const auto second = Table("ENTSHO_TBL2");
  ASSERT_EQ(first.size(), 20u);
  ASSERT_EQ(second.size(), 5u);
  // The two codes of one group (same display order) in either order; the second blanked.
  std::vector<std::string> pair = {first[0].substr(0, 3), first[1].substr(0, 3)};
  std::sort(pair.begin(), pair.end());
  EXPECT_EQ(pair, (std::vector<std::string>{"030", "031"}));
  EXPECT_EQ(first[0].substr(3), "|バルブ              |B1 |0|0001|03|0");
  EXPECT_EQ(first[1].substr(3), "| ||0|0001|03|0");
  EXPECT_EQ(first[2], "07A|ｵｲﾙ                 |C1 |0|0005|07|0");
  EXPECT_EQ(first[3], "07B| ||0|0006|07|0");
  EXPECT_EQ(first[4], "07C|abc                 |C2 |0|0007|07|0");
  EXPECT_EQ(first[5], "07D| ||0|0008|07|0");
  EXPECT_EQ(first[6], "2AA|品目0               |S0 |0|0010|2A|0");
  EXPECT_EQ(first[18], "2BC|品目12              |S12|0|0022|2B|0");
  EXPECT_EQ(first[19], "V1A|ワイパー            |W1 |1|0030|V1|0");
  EXPECT_EQ(second[0], "V1B|ワイパー            |W1 |1|0031|V1|0");
  EXPECT_EQ(second[1], "2BD|品目13              |S13|0|0063|2B|0");
  EXPECT_EQ(second[4], "2BG|品目16              |S16|0|0066|2B|0");
  // The name and detail columns hold the catalogue's texts.
  EXPECT_EQ(Rows("SELECT SHONAME, SHODETAIL FROM ENTSHO_TBL2 WHERE SHOCODE = 'V1B'"),
            (std::vector<std::string>{"ワイパー            |後                  "}));
  EXPECT_EQ(b_->g.gstrShoCode, "030");  // the key of the last code looked up (the reversed first)
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(GoodsGroups, CarWithoutGroupsLeavesBothTablesEmpty) {
  WriteGroups({{"030", "バルブ", "", "B1", "1"}});
  struct Case {
    const char* what;
    bool car_in_file;
    const char* count;
    std::int16_t result;
  };
  const Case cases[] = {
      {"count 0", true, "000", 0},
      {"car not in the catalogue", false, "001", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.car_in_file) {
      WriteCar(c.count, {"030"});
    } else {
      b_->g.gstrShaName = "ほかの車";
      WriteCar(c.count, {"030"});
    }
    // The groups of the car entered before.
    Exec("INSERT INTO ENTSHO_TBL (SHOCODE, SHONAME) VALUES ('030', 'バルブ')");
    Exec("INSERT INTO ENTSHO_TBL2 (SHOCODE, SHONAME) VALUES ('07A', 'オイル')");
    EXPECT_EQ(BuildGoodsList(*b_), c.result);
    EXPECT_TRUE(Table("ENTSHO_TBL").empty());
    EXPECT_TRUE(Table("ENTSHO_TBL2").empty());
    EXPECT_TRUE(host_->boxes.empty());
  }
  EXPECT_EQ(b_->g.gstrShoCode, "   ");
}

TEST_F(GoodsGroups, CountAboveTheCodeTableReadsAllCodes) {
  WriteGroups({{"030", "バルブ", "", "B1", "2"}, {"07A", "オイル", "", "C1", "1"}});
  std::vector<std::string> codes(CrshnRecord::kMaxCodes, "   ");
  codes[0] = "030";
  codes[150] = "07A";  // the last code the record holds
  WriteCar("999", codes);
  ASSERT_EQ(BuildGoodsList(*b_), 0);
  EXPECT_EQ(Table("ENTSHO_TBL"),
            (std::vector<std::string>{"07A|オイル              |C1 |0|0001|07|0",
                                      "030|バルブ              |B1 |0|0002|03|0"}));
  EXPECT_TRUE(host_->boxes.empty());
}

// A failure of the work database is told once, in the clerk's words with its number, not in
// the engine's ("Cannot execute ...: database or disk is full").
TEST_F(GoodsGroups, DatabaseFailureIsShownOnceInTheProgramsWords) {
  WriteGroups({{"030", "バルブ", "", "B1", "1"}});
  WriteCar("001", {"030"});
  Exec("DROP TABLE ENTSHO_TBL2");
  EXPECT_EQ(BuildGoodsList(*b_), -1);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "商品の一覧を作成できませんでした。\r作業データベースのエラーです。\rErrCode= 3000");
  EXPECT_EQ(host_->boxes[0].style, 16);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [3]");
}

TEST_F(GoodsGroups, AFullDiskIsToldInTheProgramsWords) {
  WriteGroups({{"030", "バルブ", "", "B1", "1"}});
  WriteCar("001", {"030"});
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "ENTSHO_TBL", "INSERT");
  EXPECT_EQ(BuildGoodsList(*b_), -1);
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text,
            "商品の一覧を作成できませんでした。\rディスクの空き容量が足りません。\rErrCode= 3026");
}

}  // namespace
}  // namespace mainscreen
