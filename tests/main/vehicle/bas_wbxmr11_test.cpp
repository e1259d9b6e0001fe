// The second classification search with year-month or chassis number, the fit test, and the
// take-all merge of the candidates, on a fixture RUBET.BTR and this run's work database.
#include "main/vehicle/bas_wbxmr11.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/vehicle/fixture.h"

namespace vehicle {
namespace {

class SecondSearch : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    b_->screens.set_main_window(&boxes_);
  }
  // The search as the dialog runs it after the main window's classification search.
  std::int16_t Search(std::int16_t kind, const std::string& key, const std::string& year_month,
                      const std::string& vin) {
    b_->g.gintRubetSearchKind = kind;
    boxes_.key = key;
    b_->g.gstrYearMonth = year_month;
    b_->g.gstrVinCode = vin;
    return LoadVehicleTypes(*b_);
  }
  SearchBoxes boxes_;
};

// Two models of one classification, one after the other.
const std::vector<Model> kSuccession = {
    {"111110001", "TW", "MR-A", "199001", "199412", "0100001", "0199999", "1500    "},
    {"111110001", "TW", "MR-B", "199501", "", "0200001", "0000000", "1800"},
};

TEST_F(SecondSearch, CandidatesAndTheSingleHit) {
  struct Case {
    const char* name;
    std::vector<Model> models;
    std::int16_t kind;
    const char* key;
    const char* year_month;
    const char* vin;
    std::int16_t result;
    int hits;
    std::vector<std::string> candidates;  // RECID|SHAKATA|VINCODE|HAIKIR of HED_TBL, trimmed
    const char* taken;                    // SHAKATA of HED_TBLS after a single hit
  };
  const Case cases[] = {
      {"a later year takes the later model",
       kSuccession,
       0,
       "111110001",
       "1996",
       "",
       0,
       1,
       {},
       "MR-B"},
      {"a year on the abolition's year fits",
       kSuccession,
       0,
       "111110001",
       "1994",
       "",
       0,
       1,
       {},
       "MR-A"},
      {"the abolition's month fits", kSuccession, 0, "111110001", "199412", "", 0, 1, {}, "MR-A"},
      {"the month after it does not", kSuccession, 0, "111110001", "199501", "", 0, 1, {}, "MR-B"},
      {"a year-month of five characters fits nothing",
       kSuccession,
       0,
       "111110001",
       "19945",
       "",
       0,
       0,
       {},
       nullptr},
      {"neither given: every model is a candidate",
       kSuccession,
       0,
       "111110001",
       "",
       "",
       0,
       2,
       {"1|MR-A|0100001|1500", "2|MR-B|0200001|1800"},
       nullptr},
      {"the year-month decides over a chassis number",
       kSuccession,
       0,
       "111110001",
       "1996",
       "0150000",
       0,
       1,
       {},
       "MR-B"},
      {"a chassis number alone", kSuccession, 0, "111110001", "", "0150000", 0, 1, {}, "MR-A"},
      {"a type-code prefix up to the first other code",
       {{"100000001", "TW", "ABC"},
        {"100000002", "TW", "ABC-12"},
        {"100000003", "TW", "ABCD"},
        {"100000004", "TW", "ABD"}},
       2,
       "ABC",
       "",
       "",
       0,
       3,
       {"1|ABC||1500", "2|ABC-12||1500", "3|ABCD||1500"},
       nullptr},
      {"a type code with a trailing blank finds nothing",
       {{"100000001", "TW", "ABC"}, {"100000002", "TW", "ABC-12"}},
       2,
       "ABC ",
       "",
       "",
       0,
       0,
       {},
       nullptr},
      {"a classification that is not there",
       kSuccession,
       0,
       "999990009",
       "",
       "",
       1,
       0,
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteModels(c.models);
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM HED_TBLS").ok());
    b_->g.gintVehicleHits = 7;  // from the vehicle before
    EXPECT_EQ(Search(c.kind, c.key, c.year_month, c.vin), c.result);
    EXPECT_EQ(b_->g.gintVehicleHits, c.hits);
    // The type code keeps its 18 characters and a blank chassis number its 7 blanks.
    const std::vector<std::string> candidates =
        Rows("SELECT RECID, RTRIM(SHAKATA), TRIM(VINCODE), HAIKIR FROM HED_TBL");
    EXPECT_EQ(candidates, c.candidates);
    const std::vector<std::string> taken = Rows("SELECT SHAKATA FROM HED_TBLS");
    if (c.taken == nullptr) {
      EXPECT_TRUE(taken.empty());
    } else {
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_EQ(text::vb::Trim(taken[0]), c.taken);
      EXPECT_EQ(text::vb::Trim(b_->g.gstrShakata), c.taken);
    }
    EXPECT_TRUE(host_->boxes.empty());
  }
}

// The candidate rows are stored together or not at all: a disk that fills at the second one
// leaves no candidate (and no count of candidates that are not there). The full disk is told
// once, as a refused write of the vehicle header tables is, and the search answers that a box
// has said why.
TEST_F(SecondSearch, CandidatesTheDiskRefusesAreNoneOfThem) {
  WriteModels(kSuccession);
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBL", "INSERT", "NEW.RECID = 2");
  EXPECT_EQ(Search(0, "111110001", "", ""), -1);
  EXPECT_TRUE(Rows("SELECT RECID FROM HED_TBL").empty());
  EXPECT_EQ(b_->g.gintVehicleHits, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{testsupport::kFullDiskVehicleBox});
}

// A candidate row that does not take one of its columns is no candidate either: a vehicle chosen
// from it would take that value empty into its header.
TEST_F(SecondSearch, ACandidateColumnTheWorkDatabaseRefusesIsToldAndNoneIsOffered) {
  WriteModels(kSuccession);
  ASSERT_TRUE(b_->g.gdbWork.Execute("ALTER TABLE HED_TBL DROP COLUMN KATAREN").ok());
  EXPECT_EQ(Search(0, "111110001", "", ""), -1);
  EXPECT_TRUE(Rows("SELECT RECID FROM HED_TBL").empty());
  EXPECT_EQ(b_->g.gintVehicleHits, 0);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("車両情報を保存できませんでした。\r", 0), 0u) << boxes[0];
}

TEST_F(SecondSearch, SingleHitHeaderValues) {
  WriteModels(kSuccession);
  // By classification: the chassis number stays as the dialog left it.
  ASSERT_EQ(Search(0, "111110001", "1994", "0123456"), 0);
  const common::BxmrState& g = b_->g;
  EXPECT_EQ(g.gstrVinCode, "0123456");
  EXPECT_EQ(g.gstrRuibetu1, "11111");
  EXPECT_EQ(g.gstrRuibetu2, "0001");
  EXPECT_EQ(g.gstrShakata, "MR-A" + std::string(14, ' '));
  EXPECT_EQ(text::vb::Trim(g.gstrMkrName), "東和自動車");
  EXPECT_EQ(g.gstrSaiyou, "9001");
  EXPECT_EQ(g.gstrHaishi, "9412");
  // The header value keeps the displacement's blanks; the candidate row drops them.
  EXPECT_EQ(g.gstrHaikir, "1500    ");
  EXPECT_EQ(g.gstrMkrCode, "TW");
  EXPECT_EQ(Rows("SELECT RECID, RUIBETU, VINCODE, MKRCODE FROM HED_TBLS"),
            (std::vector<std::string>{"1|11111-0001|0123456|TW"}));
  EXPECT_EQ(RowCount("HED_TBL"), 0);

  // By type code: the model's first chassis number.
  WriteModels({{"100000001", "TW", "ABC", "", "", "0300001", "0399999"},
               {"100000002", "HN", "ABCD", "201001", "201512", "0400001", "0499999"}});
  ASSERT_EQ(Search(2, "ABC", "2012", ""), 0);
  EXPECT_EQ(g.gintVehicleHits, 2);
  ASSERT_EQ(Search(2, "ABC", "2016", ""), 0);
  EXPECT_EQ(g.gintVehicleHits, 1);
  EXPECT_EQ(g.gstrVinCode, "0300001");
  EXPECT_EQ(Rows("SELECT RTRIM(MKRNAME) FROM HED_TBLS"), (std::vector<std::string>{"東和自動車"}));
}

TEST_F(SecondSearch, CandidateRowsCarryEachModelsOwnValues) {
  WriteModels({{"222220002", "TW", "KZ-1", "200001", "200512", "0100001", "0199999"},
               {"222220002", "HN", "KZ-2", "200001", "200512", "0200001", "0299999", "2000", "G"},
               {"222220002", "KS", "KZ-3", "200001", "200512", "0300001", "0399999"}});
  b_->g.gstrComment = "至急";
  ASSERT_EQ(Search(0, "222220002", "2003", ""), 0);
  EXPECT_EQ(b_->g.gintVehicleHits, 3);
  // The maker name is cut to 20 bytes, its blanks kept.
  EXPECT_EQ(Rows("SELECT RECID, COMMENT, RUIBETU, VINCODE, MKRNAME, SAIYOU, HAISHI, GRADE, "
                 "PYYMM FROM HED_TBL"),
            (std::vector<std::string>{
                "1|至急|22222-0002|0100001|東和自動車          |0001|0512|X       |<null>",
                "2|至急|22222-0002|0200001|北斗モータース      |0001|0512|G       |<null>",
                "3|至急|22222-0002|0300001|柏木自工            |0001|0512|X       |<null>"}));
  // Nothing is taken into the header while the clerk has to choose.
  EXPECT_EQ(RowCount("HED_TBLS"), 0);
  EXPECT_EQ(b_->g.gstrShakata, "");
}

// A classification file that cannot be read (damaged, missing, or with reads that fail after its
// open) is told by its Windows path and leaves no candidates; so is a makers file that cannot be
// read for the models found: no model is offered without its maker.
TEST_F(SecondSearch, AnUnreadableCatalogueIsReportedWithItsNameAndLeavesNoCandidates) {
  WriteModels({{"222220002", "TW", "KZ-1", "200001", "200512", "0100001", "0199999"},
               {"222220002", "HN", "KZ-2", "200001", "200512", "0200001", "0299999"}});
  for (const char* file : {"RUBET.BTR", "MKRNM.BTR"}) {
    const std::string rel = "Q/BXMR/" + std::string(file);
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(file) + " " + state.what);
      NewRecordManager();
      {
        const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
        host_->boxes.clear();
        b_->g.gintVehicleHits = 3;
        EXPECT_EQ(Search(0, "222220002", "", ""), -1);
        EXPECT_EQ(b_->g.gintVehicleHits, 0);
        EXPECT_EQ(RowCount("HED_TBL"), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(file))});
      }
      tmp_.Write(rel, whole);
    }
  }
}

TEST_F(SecondSearch, MoreCandidatesThanASixteenBitCounterHolds) {
  constexpr int kModels = 32800;
  std::vector<Model> models(kModels, {"777770007", "TW", "BIG"});
  WriteModels(models);
  ASSERT_EQ(Search(0, "777770007", "", ""), 0);
  EXPECT_EQ(b_->g.gintVehicleHits, kModels);
  EXPECT_EQ(Rows("SELECT COUNT(*), MAX(RECID) FROM HED_TBL"),
            std::vector<std::string>{std::to_string(kModels) + "|" + std::to_string(kModels)});
}

TEST(FitsYearMonth, PeriodsAndChassisRanges) {
  struct Case {
    const char *saiyou, *haishi, *vin_from, *vin_to, *year_month, *vin;
    std::int16_t fits;  // 0 fits
  };
  const Case cases[] = {
      // A year against the years of the period, both ends included.
      {"199001", "199412", "", "", "1990", "", 0},
      {"199001", "199412", "", "", "1994", "", 0},
      {"199001", "199412", "", "", "1989", "", 1},
      {"199001", "199412", "", "", "1995", "", 1},
      // A year and month against the whole values.
      {"199001", "199412", "", "", "199412", "", 0},
      {"199001", "199412", "", "", "199501", "", 1},
      {"199003", "199412", "", "", "199002", "", 1},
      // Open ends.
      {"199501", "", "", "", "2030", "", 0},
      {"199501", "", "", "", "1994", "", 1},
      {"", "199412", "", "", "1980", "", 0},
      {"", "199412", "", "", "199501", "", 1},
      {"", "", "", "", "1970", "", 0},
      // Any other length fits nothing.
      {"", "", "", "", "19945", "", 1},
      {"", "", "", "", "199", "", 1},
      // The year-month alone decides when it is given.
      {"199001", "199412", "1000000", "1000009", "1991", "2000000", 0},
      // The chassis number, an all-zero upper end open.
      {"", "", "1000001", "0000000", "", "1000001", 0},
      {"", "", "1000001", "0000000", "", "1000000", 1},
      {"", "", "1000001", "", "", "9999999", 0},
      {"", "", "", "", "", "1234567", 0},
      {"", "", "0000000", "1049999", "", "1049999", 0},
      {"", "", "", "1049999", "", "1050000", 1},
      {"", "", "1000001", "1049999", "", "1000001", 0},
      {"", "", "1000001", "1049999", "", "1050000", 1},
      // Neither given: fits.
      {"199001", "199412", "1000001", "1049999", "", "", 0},
  };
  common::TempRoot root;
  winapi::Root map(root.dir());
  common::TestHost host(map);
  common::Bxmr b(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saiyou) + "-" + c.haishi + " " + c.vin_from + "-" + c.vin_to +
                 " / " + c.year_month + " " + c.vin);
    b.g.gstrYearMonth = c.year_month;
    b.g.gstrVinCode = c.vin;
    const Model m{"111110001", "TW", "MR", c.saiyou, c.haishi, c.vin_from, c.vin_to};
    EXPECT_EQ(FitsYearMonth(b, RecordOf(m)), c.fits);
  }
}

class TakeAll : public VehicleFixture {
 protected:
  void Candidate(int recid, const std::string& ruibetu, const std::string& shakata,
                 const std::string& grade, const std::string& vin = "0100001") {
    ASSERT_TRUE(b_->g.gdbWork
                    .Execute("INSERT INTO HED_TBL (RECID, COMMENT, RUIBETU, SHAKATA, VINCODE, "
                             "MKRNAME, SHANAME, SAIYOU, HAISHI, ENGINE, HAIKIR, NENRYO, BODY, "
                             "GRADE, MISSION, SHIFT, DOOR, MKRCODE, CATALOG, KATAREN) VALUES "
                             "(?, 'c', ?, ?, ?, '東和自動車', 'ミライエ', '1204', '1607', '1NR', "
                             "'1300', 'ガソリン', 'セダン', ?, 'CVT', 'フロア', '4', 'TW', "
                             "'TW0101', 'MR10')",
                             {recid, ruibetu, shakata, vin, grade})
                    .ok());
  }
};

TEST_F(TakeAll, WhatAllCandidatesShareBecomesTheHeader) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;  // RUIBETU, SHAKATA, GRADE
    const char *ruibetu1, *ruibetu2, *shakata, *grade;
  };
  const Case cases[] = {
      {"classifications differing in the last four",
       {{"11111-0001", "DBA-MR10", "X"}, {"11111-0002", "DBA-MR10", "X"}},
       "",
       "",
       "DBA-MR10",
       "X"},
      {"classifications differing in the first five",
       {{"11111-0001", "DBA-MR10", "X"}, {"22222-0001", "DBA-MR10", "G"}},
       "",
       "0001",
       "DBA-MR10",
       ""},
      {"type codes agreeing in four characters",
       {{"11111-0001", "DBA-MR10", "X"},
        {"11111-0001", "DBA-XR10", "X"},
        {"11111-0001", "DBA-MR15", "X"}},
       "11111",
       "0001",
       "DBA-",
       "X"},
      {"type codes differing in the first",
       {{"11111-0001", "ABC", "X"}, {"11111-0001", "XBC", "X"}},
       "11111",
       "0001",
       "",
       "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(b_->g.gdbWork.Execute("DELETE FROM HED_TBL").ok());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      Candidate(static_cast<int>(i + 1), c.rows[i][0], c.rows[i][1], c.rows[i][2]);
    }
    b_->g.gstrVinCode = "0100001";
    b_->g.gstrComment = "kept";
    CopyHedTblToHedTbls(*b_);
    const common::BxmrState& g = b_->g;
    EXPECT_EQ(g.gstrRuibetu1, c.ruibetu1);
    EXPECT_EQ(g.gstrRuibetu2, c.ruibetu2);
    EXPECT_EQ(g.gstrShakata, c.shakata);
    EXPECT_EQ(g.gstrGrade, c.grade);
    // What every candidate has in common stays.
    EXPECT_EQ(g.gstrMkrName, "東和自動車");
    EXPECT_EQ(g.gstrMkrCode, "TW");
    EXPECT_EQ(g.gstrKataren, "MR10");
    EXPECT_EQ(g.gstrVinCode, "0100001");
    EXPECT_EQ(g.gstrComment, "kept");
    EXPECT_EQ(Rows("SELECT RECID, RUIBETU, SHAKATA, GRADE FROM HED_TBLS").size(), c.rows.size());
    EXPECT_EQ(Rows("SELECT * FROM HED_TBLS"), Rows("SELECT * FROM HED_TBL"));
  }
}

TEST_F(TakeAll, AChassisNumberOfBlanksIsEmptied) {
  Candidate(1, "11111-0001", "MR", "X");
  b_->g.gstrVinCode = "   ";
  CopyHedTblToHedTbls(*b_);
  EXPECT_EQ(b_->g.gstrVinCode, "");
}

}  // namespace
}  // namespace vehicle
