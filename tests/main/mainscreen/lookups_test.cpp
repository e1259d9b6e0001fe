// The vehicle catalogue look-ups and the vehicle header tables on a small fixture catalogue.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/common/goods_number.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/fixture.h"

namespace mainscreen {
namespace {

using Lookups = MainScreen;

TEST_F(Lookups, SearchRubetByClassification) {
  struct Case {
    const char* key;
    std::int16_t result, multiple;
    const char* ruibetu2;  // header value after a single match ("" when none is set)
  };
  const Case cases[] = {
      {"123450001", 0, 0, "0001"},
      {"222220002", 0, 1, ""},
      // The file's last record: the get next finds nothing, still one match.
      {"999990001", 0, 0, "0001"},
      {"123459999", 1, 0, ""},
  };
  for (const Case& c : cases) {
    b_->g.gstrRuibetu2.clear();
    std::string key = c.key;
    std::int16_t multiple = 7;
    EXPECT_EQ(SearchRubet(*b_, 0, key, multiple), c.result) << c.key;
    EXPECT_EQ(multiple, c.multiple) << c.key;
    EXPECT_EQ(b_->g.gstrRuibetu2, c.ruibetu2) << c.key;
    EXPECT_EQ(b_->g.gintRubetSearchKind, 0);
  }
  // The single match of the last record also stored the vehicle for the fit checks.
  std::string key = "999990001";
  std::int16_t multiple = 0;
  ASSERT_EQ(SearchRubet(*b_, 0, key, multiple), 0);
  EXPECT_EQ(b_->g.gstrMkrName, "柏木自工            ");  // 20 bytes, blanks kept
  EXPECT_EQ(RowCount("HED_TBLS"), 1);
  EXPECT_EQ(Column("HED_TBLS", "RUIBETU"), "99999-0001");
  EXPECT_EQ(Column("HED_TBLS", "MKRCODE"), "KS");
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Lookups, SearchRubetByTypeCode) {
  struct Case {
    const char* key;
    std::int16_t result, multiple, hits;
  };
  const Case cases[] = {
      {"AB-100", 0, 1, 0},  // a prefix of two type codes
      {"AB-100X", 0, 0, 1}, {"HN-NV1", 0, 0, 1},
      {"ZZ-999", 0, 0, 1},  // the last record of the file
      {"ZZZ", 1, 0, 0},     // beyond the last type code: end of file
      {"CD", 1, 0, 0},
  };
  for (const Case& c : cases) {
    b_->g.gintVehicleHits = 0;
    std::string key = c.key;
    std::int16_t multiple = 7;
    EXPECT_EQ(SearchRubet(*b_, 2, key, multiple), c.result) << c.key;
    EXPECT_EQ(multiple, c.multiple) << c.key;
    EXPECT_EQ(b_->g.gintVehicleHits, c.hits) << c.key;
  }
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Lookups, TypeCodeMatchKeepsTheWholeSecondClassificationPart) {
  std::string key = "HN-NV1";
  std::int16_t multiple = 0;
  ASSERT_EQ(SearchRubet(*b_, 2, key, multiple), 0);
  EXPECT_EQ(b_->g.gstrRuibetu1, "54321");
  EXPECT_EQ(b_->g.gstrRuibetu2, "1987");
  EXPECT_EQ(b_->g.gstrVinCode, "1000001");
  EXPECT_EQ(text::vb::Trim(b_->g.gstrMkrName), "北斗モータース");
  EXPECT_EQ(b_->g.gstrMkrCode, "HN");
  EXPECT_EQ(b_->g.gstrSaiyou, "1204");
  EXPECT_EQ(b_->g.gstrHaishi, "1607");
}

TEST_F(Lookups, IsVinOutOfRange) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {"0150000", 0}, {"0100001", 0}, {"0199999", 0}, {"0050000", 1},  // below VINFROM
      {"1049999", 0}, {"1500000", 1},                                  // beyond every VINTO
  };
  for (const auto& [vin, want] : cases) {
    std::string v = vin;
    EXPECT_EQ(IsVinOutOfRange(*b_, v), want) << vin;
  }
}

TEST_F(Lookups, MakersAndCarNamesAndDisplacements) {
  forms::Application app;
  forms::Form form(app, "f");
  auto* makers = form.Add<forms::ComboBox>("cmbMaker");
  LoadMakers(*b_, 0, makers);
  ASSERT_EQ(makers->ListCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text::ToSjis(makers->List(i)).size(), 37u);
  EXPECT_EQ(makers->List(0).substr(makers->List(0).size() - 2), "TW");
  EXPECT_EQ(makers->List(2).substr(makers->List(2).size() - 2), "KS");

  auto* names = form.Add<forms::ComboBox>("lstCarName");
  std::string tw = "TW";
  EXPECT_EQ(LoadCarNames(*b_, *names, tw), 0);
  ASSERT_EQ(names->ListCount(), 2);
  EXPECT_EQ(text::vb::Trim(names->List(0)), "ソレイユ");
  std::string zz = "ZZ";
  EXPECT_EQ(LoadCarNames(*b_, *names, zz), 1);

  auto* capa = form.Add<forms::ComboBox>("cmbCarCapa");
  std::string car = "ミライエ";
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, car), 0);
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{"", "1300", "1500"}));
  std::string none = "ソレイユ";
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, none), 0);
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{""}));
  std::string absent = "アブセント";
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, absent), 1);
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{""}));
}

TEST_F(Lookups, AFileThatCannotBeOpenedIsReportedAndNeverASuccess) {
  std::filesystem::remove(tmp_.At("Q/BXMR/RUBET.BTR"));
  std::filesystem::remove(tmp_.At("Q/BXMR/KYCRN.BTR"));
  b_->g.gstrRuibetu1 = "stale";
  std::string key = "123450001";
  std::int16_t multiple = 0;
  EXPECT_EQ(SearchRubet(*b_, 0, key, multiple), -1);
  EXPECT_EQ(b_->g.gstrRuibetu1, "stale");
  std::string vin = "0150000";
  EXPECT_EQ(IsVinOutOfRange(*b_, vin), -1);
  // The goods-number look-ups run for every record of a walk: a missing file is never a
  // success, and is not reported here.
  std::string goods = "ABCDE12345KL";
  EXPECT_NE(common::FindInSihan(*b_, goods), 0);
  std::string maker = "TW";
  EXPECT_NE(common::FindJunBno(*b_, maker, goods), 0);
  forms::Application app;
  forms::Form form(app, "f");
  auto* names = form.Add<forms::ComboBox>("lstCarName");
  EXPECT_EQ(LoadCarNames(*b_, *names, maker), -1);
  std::string car = "ミライエ";
  EXPECT_EQ(LoadDisplacements(*b_, *names, maker, car), -1);
  std::string code = "10001";
  EXPECT_EQ(FindPartCode(*b_, code), -1);
  ASSERT_EQ(host_->boxes.size(), 5u);
  for (const common::Box& box : host_->boxes) {
    EXPECT_EQ(box.text.rfind("BtrieveError\r", 0), 0u) << box.text;
    EXPECT_EQ(box.style, 16);
  }
}

// A file that is there but damaged (zeroed, cut by a byte) is reported as a missing one is, and
// the box names the file by its Windows path.
TEST_F(Lookups, ADamagedFileIsReportedWithItsName) {
  auto named = [](const char* file) {
    return "BtrieveError\r物理的なディスクI/Oエラー\r該当ファイル(Q:\\BXMR\\" + std::string(file) +
           ")が不正です";
  };
  const std::string rubet = tmp_.Read("Q/BXMR/RUBET.BTR");
  const std::string kycrn = tmp_.Read("Q/BXMR/KYCRN.BTR");
  const std::string pcdnm = tmp_.Read("Q/BXMR/PCDNM.BTR");
  tmp_.Write("Q/BXMR/RUBET.BTR", std::string(rubet.size(), '\0'));
  tmp_.Write("Q/BXMR/KYCRN.BTR", kycrn.substr(0, kycrn.size() - 1));
  tmp_.Write("Q/BXMR/PCDNM.BTR", std::string(pcdnm.size(), '\0'));
  std::string key = "123450001";
  std::int16_t multiple = 0;
  EXPECT_EQ(SearchRubet(*b_, 0, key, multiple), -1);
  std::string vin = "0150000";
  EXPECT_EQ(IsVinOutOfRange(*b_, vin), -1);
  forms::Application app;
  forms::Form form(app, "f");
  auto* names = form.Add<forms::ComboBox>("lstCarName");
  std::string maker = "TW";
  EXPECT_EQ(LoadCarNames(*b_, *names, maker), -1);
  std::string code = "10001";
  EXPECT_EQ(FindPartCode(*b_, code), -1);
  std::vector<std::string> texts;
  for (const common::Box& box : host_->boxes) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{named("RUBET.BTR"), named("RUBET.BTR"),
                                             named("KYCRN.BTR"), named("PCDNM.BTR")}));
}

TEST_F(Lookups, HeaderTables) {
  common::BxmrState& g = b_->g;
  // No vehicle: the header row still exists, with "-" and the comment.
  ASSERT_TRUE(SaveVehicleHeader(*b_, "メモ").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "-");
  EXPECT_EQ(Column("HED_TBL", "COMMENT"), "メモ");
  EXPECT_EQ(Column("HED_TBL", "RECID"), "0");
  // A maker name longer than 20 bytes is cut; a second save replaces the row.
  g.gstrMkrName = "東和自動車               TW";
  g.gstrRuibetu1 = "12345";
  g.gstrRuibetu2 = "0001";
  ASSERT_TRUE(SaveVehicleHeader(*b_, "").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  EXPECT_EQ(Column("HED_TBL", "MKRNAME"), "東和自動車          ");
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "12345-0001");
  // The year and chassis number go into the first header row.
  g.gstrYearMonth = "1988";
  g.gstrVinCode = "0001234";
  SaveYearAndVin(*b_);
  EXPECT_EQ(Column("HED_TBL", "PYYMM"), "1988");
  EXPECT_EQ(Column("HED_TBL", "VINCODE"), "0001234");
}

// A disk that refuses the new header row keeps the one the estimate had, and says so.
TEST_F(Lookups, AHeaderTheDiskRefusesKeepsTheOneBefore) {
  ASSERT_TRUE(SaveVehicleHeader(*b_, "前のメモ").ok());
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBL", "INSERT");
  EXPECT_FALSE(SaveVehicleHeader(*b_, "新しいメモ").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  EXPECT_EQ(Column("HED_TBL", "COMMENT"), "前のメモ");
}

TEST(YearMonth, Helpers) {
  const std::pair<const char*, bool> bad[] = {{"0912", false}, {"0913", true},   {"1200", true},
                                              {"8801", false}, {"AB12", true},   {"1e01", true},
                                              {"088", true},   {" 0912 ", false}};
  for (const auto& [text, want] : bad) EXPECT_EQ(IsBadYearMonth(text), want) << text;
  EXPECT_TRUE(IsYearText("49"));
  EXPECT_FALSE(IsYearText("AB"));
  EXPECT_FALSE(IsYearText("+1"));
  EXPECT_EQ(YearMonthOf("49"), "2049");
  EXPECT_EQ(YearMonthOf("50"), "1950");
  EXPECT_EQ(YearMonthOf("0912"), "200912");
  EXPECT_EQ(PaddedVin("1234"), "0001234");
  EXPECT_EQ(PaddedVin("12345678"), "2345678");
}

}  // namespace
}  // namespace mainscreen
