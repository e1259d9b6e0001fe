// The vehicle catalogue look-ups and the vehicle header tables on a small fixture catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/common/goods_number.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/mainscreen/fixture.h"

namespace mainscreen {
namespace {

using Lookups = MainScreen;

// A classification key is nine digits without the hyphen: five for the first part and four for the
// second. The results are 0 for a match and 1 for none, and multiple becomes 1 when more than one
// record matches, in which case no vehicle is taken over.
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
    // Emptied each turn, so that "" shows this call set nothing and a value left by the case
    // before cannot pass for a new one.
    b_->g.gstrRuibetu2.clear();
    std::string key = c.key;
    // 7 is neither expected value, so the check proves that SearchRubet writes multiple itself,
    // even when it finds nothing.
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
  // The same vehicle was already stored in the loop above, so one row means that a new store
  // replaces the old one instead of adding to it.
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
  // A key may be just the start of a type code. ZZZ lies beyond ZZ-999 because the hyphen sorts
  // before the letter Z. Only a single match raises gintVehicleHits; several matches leave it at
  // 0.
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

// A single match by type code must fill the same vehicle state as one by classification, with all
// four digits of the second part.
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
  // Measured in Shift_JIS, where a kanji takes two bytes; the UTF-8 length of the same row would
  // vary with the name.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text::ToSjis(makers->List(i)).size(), 37u);
  // The maker code ends each row. Cutting two bytes off the UTF-8 text is sound here because the
  // code is plain ASCII.
  EXPECT_EQ(makers->List(0).substr(makers->List(0).size() - 2), "TW");
  EXPECT_EQ(makers->List(2).substr(makers->List(2).size() - 2), "KS");

  auto* names = form.Add<forms::ComboBox>("lstCarName");
  std::string tw = "TW";
  EXPECT_EQ(LoadCarNames(*b_, *names, tw), 0);
  ASSERT_EQ(names->ListCount(), 2);
  EXPECT_EQ(text::vb::Trim(names->List(0)), "ソレイユ");
  std::string zz = "ZZ";
  // 1 means that no car name is registered for the maker, as opposed to a fault in reading the
  // file.
  EXPECT_EQ(LoadCarNames(*b_, *names, zz), 1);

  auto* capa = form.Add<forms::ComboBox>("cmbCarCapa");
  std::string car = "ミライエ";
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, car), 0);
  // The list opens with an empty entry, ahead of the displacements found.
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{"", "1300", "1500"}));
  std::string none = "ソレイユ";
  // A registered car without displacements still succeeds with just the empty entry, while an
  // unknown car gives 1. Both calls also drop the 1300 and 1500 loaded before.
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, none), 0);
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{""}));
  std::string absent = "アブセント";
  EXPECT_EQ(LoadDisplacements(*b_, *capa, tw, absent), 1);
  EXPECT_EQ(capa->Items(), (std::vector<std::string>{""}));
}

// Every look-up of a catalogue file that cannot be read (damaged, taken away, or read failing
// after a whole open) names the file by its Windows path in one box and acts on nothing: no
// vehicle identified, no maker or name listed, no code or number taken as registered or absent.
TEST_F(Lookups, AFileThatCannotBeReadIsReportedWithItsNameAndNothingIsActedOn) {
  // The three files written here hold the very keys asked for below, so a look-up that got past
  // the fault would find its record and fail the checks.
  WriteRecords("Q/BXMR/PCDNM.BTR", "PcdnmRecord", {[] {
                 recmgr::RecordBuffer<recmgr::PcdnmRecord> r;
                 r.Set(recmgr::PcdnmRecord::kSHOCODE, "010");
                 r.Set(recmgr::PcdnmRecord::kPARTSNO, "10001");
                 r.Set(recmgr::PcdnmRecord::kPTSNAME, "ワイパーブレード");
                 // The bytes are copied into a string of their own because r ends with the lambda.
                 return std::string(r.view());
               }()});
  WriteRecords("Q/BXMR/SIHAN.BTR", "SihanRecord", {[] {
                 recmgr::RecordBuffer<recmgr::SihanRecord> r;
                 r.Set(recmgr::SihanRecord::kBXMRBNO, "ABCDE12345KL");
                 return std::string(r.view());
               }()});
  WriteRecords("Q/BXMR/BLV_02.BTR", "Blv02Record", {[] {
                 recmgr::RecordBuffer<recmgr::Blv02Record> r;
                 r.Set(recmgr::Blv02Record::kMKRCODE, "TW");
                 r.Set(recmgr::Blv02Record::kBXMRBNO, "ABCDE12345KL");
                 r.Set(recmgr::Blv02Record::kJUNBNO, "85222-12345");
                 return std::string(r.view());
               }()});
  forms::Application app;
  forms::Form form(app, "f");
  auto* list = form.Add<forms::ComboBox>("lstList");
  common::BxmrState& g = b_->g;
  // Each look-up runs, then says whether it left everything as it was (the result aside).
  struct LookUp {
    const char* file;
    const char* what;
    std::function<std::int16_t()> run;
    std::function<bool()> untouched;
  };
  // The loop sets "stale" and 0 before each run, so any vehicle data taken over shows up here.
  // HED_TBLS must stay empty through all the rounds, since the loop does not clear it.
  auto no_vehicle = [&] {
    return g.gstrRuibetu1 == "stale" && g.gintVehicleHits == 0 && RowCount("HED_TBLS") == 0;
  };
  auto search = [&](std::int16_t kind, const char* key) {
    // kind and key are captured by value because they are parameters of search and are gone by the
    // time the look-up runs.
    return [&, kind, key] {
      std::string k = key;
      std::int16_t multiple = 0;
      return SearchRubet(*b_, kind, k, multiple);
    };
  };
  // The same two searches run against both RUBET and MKRNM: when only the maker file fails, the
  // vehicle record can still be read, yet the vehicle must not be taken over in part.
  const LookUp lookups[] = {
      {"RUBET.BTR", "classification", search(0, "123450001"), no_vehicle},
      {"RUBET.BTR", "type code", search(2, "AB-100X"), no_vehicle},
      {"RUBET.BTR", "chassis number",
       [&] {
         std::string vin = "0150000";
         return IsVinOutOfRange(*b_, vin);
       },
       [] { return true; }},
      {"MKRNM.BTR", "maker of a classification", search(0, "123450001"), no_vehicle},
      {"MKRNM.BTR", "maker of a type code", search(2, "AB-100X"), no_vehicle},
      {"MKRNM.BTR", "makers list", [&] { return LoadMakers(*b_, 0, list); },
       [&] { return list->ListCount() == 0; }},
      {"MKRNM.BTR", "one maker",
       [&] {
         // With 1 as its second argument LoadMakers takes the maker code from gudtRubet and needs
         // no list, so the code is set first and the maker name in gudtMkrnm is what gets checked.
         g.gudtRubet.Set(recmgr::RubetRecord::kMKRCODE, "TW");
         return LoadMakers(*b_, 1, nullptr);
       },
       [&] { return text::vb::Trim(g.gudtMkrnm.Get(recmgr::MkrnmRecord::kMKRNAME)).empty(); }},
      {"KYCRN.BTR", "car names",
       [&] {
         std::string maker = "TW";
         return LoadCarNames(*b_, *list, maker);
       },
       [&] { return list->ListCount() == 0; }},
      {"KYCRN.BTR", "displacements",
       [&] {
         std::string maker = "TW", car = "ミライエ";
         return LoadDisplacements(*b_, *list, maker, car);
       },
       [&] { return list->ListCount() == 0; }},
      {"PCDNM.BTR", "part code",
       [&] {
         std::string code = "10001";
         return FindPartCode(*b_, code);
       },
       [] { return true; }},
      {"SIHAN.BTR", "commercial numbers",
       [&] {
         const std::int16_t r = common::FindInSihan(*b_, "ABCDE12345KL");
         // The common look-ups report faults with codes of their own, so these are folded into -1.
         // Any other result passes unchanged, and a 0 or 1 then fails the shared check below.
         return common::IsLookUpFault(r) ? std::int16_t{-1} : r;
       },
       [&] { return text::vb::Trim(g.gudtSihan.Get(recmgr::SihanRecord::kBXMRBNO)).empty(); }},
      {"BLV_02.BTR", "genuine number",
       [&] {
         const std::int16_t r = common::FindJunBno(*b_, "TW", "ABCDE12345KL");
         return common::IsLookUpFault(r) ? std::int16_t{-1} : r;
       },
       [&] { return text::vb::Trim(g.gudtBlv02.Get(recmgr::Blv02Record::kJUNBNO)).empty(); }},
  };
  for (const LookUp& l : lookups) {
    const std::string rel = "Q/BXMR/" + std::string(l.file);
    // Read before any damage is done, as the copy from which each round restores the file.
    const std::string whole = tmp_.Read(rel);
    for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
      SCOPED_TRACE(std::string(l.file) + " " + l.what + ", " + state.what);
      // Each round starts afresh: a new record manager, no boxes and no files noted as reported.
      // The same file fails in several rounds, and each one expects its own box.
      NewRecordManager();
      host_->boxes.clear();
      g.goods_files_reported.clear();
      g.gstrRuibetu1 = "stale";
      g.gintVehicleHits = 0;
      list->Clear();
      {
        // The returned object lives to the end of this block, so the look-up runs while it is
        // held, and it is gone before the file is written back.
        const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
        const std::int16_t result = l.run();
        // A fault is neither a success (0) nor "not registered" / "none" (1).
        EXPECT_NE(result, 0);
        EXPECT_NE(result, 1);
        if (unreadable) {
          // Shows that a read was really refused, so the fault came from reading and not from
          // something earlier.
          EXPECT_GT(testsupport::FailingReads::Refused(), 0);
        }
      }
      EXPECT_TRUE(l.untouched());
      // Exactly one box is allowed, with the text for this state and the Windows path:
      // Q/BXMR/RUBET.BTR on the test disk is told as Q:\BXMR\RUBET.BTR.
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                testsupport::ToldBox(state, "Q:\\BXMR\\" + std::string(l.file))});
      for (const common::Box& box : host_->boxes) EXPECT_EQ(box.style, 16);
      // Later states and later look-ups use the same file, so it must be whole again before the
      // next round.
      tmp_.Write(rel, whole);
    }
  }
}

TEST_F(Lookups, HeaderTables) {
  common::BxmrState& g = b_->g;
  // No vehicle: the header row still exists, with "-" and the comment.
  ASSERT_TRUE(SaveVehicleHeader(*b_, "メモ").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  // With both classification parts empty only the joining hyphen is left; further down, 12345 and
  // 0001 give 12345-0001.
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "-");
  EXPECT_EQ(Column("HED_TBL", "COMMENT"), "メモ");
  EXPECT_EQ(Column("HED_TBL", "RECID"), "0");
  // A maker name longer than 20 bytes is cut; a second save replaces the row.
  g.gstrMkrName = "東和自動車               TW";
  g.gstrRuibetu1 = "12345";
  g.gstrRuibetu2 = "0001";
  ASSERT_TRUE(SaveVehicleHeader(*b_, "").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  // The first 20 bytes are five kanji of two bytes each and ten blanks, so the TW at the end falls
  // away.
  EXPECT_EQ(Column("HED_TBL", "MKRNAME"), "東和自動車          ");
  EXPECT_EQ(Column("HED_TBL", "RUIBETU"), "12345-0001");
  // The year and chassis number go into the first header row.
  g.gstrYearMonth = "1988";
  g.gstrVinCode = "0001234";
  // This fills in a row that is already there, so SaveVehicleHeader has to come first.
  SaveYearAndVin(*b_);
  EXPECT_EQ(Column("HED_TBL", "PYYMM"), "1988");
  EXPECT_EQ(Column("HED_TBL", "VINCODE"), "0001234");
}

// A disk that refuses the new header row keeps the one the estimate had, and says so.
TEST_F(Lookups, AHeaderTheDiskRefusesKeepsTheOneBefore) {
  ASSERT_TRUE(SaveVehicleHeader(*b_, "前のメモ").ok());
  // Just the INSERT is made to fail. A save that had removed the old row for good before inserting
  // would leave the table empty here.
  testsupport::FillTheDiskOnWrites(b_->g.gdbWork, "HED_TBL", "INSERT");
  EXPECT_FALSE(SaveVehicleHeader(*b_, "新しいメモ").ok());
  EXPECT_EQ(RowCount("HED_TBL"), 1);
  EXPECT_EQ(Column("HED_TBL", "COMMENT"), "前のメモ");
}

TEST(YearMonth, Helpers) {
  // The text is year and month as YYMM: 0913 and 1200 fail on months 13 and 00, and 088 on its
  // length. 1e01 is refused although it could be read as a number, while blanks around a good
  // value are accepted.
  const std::pair<const char*, bool> bad[] = {{"0912", false}, {"0913", true},   {"1200", true},
                                              {"8801", false}, {"AB12", true},   {"1e01", true},
                                              {"088", true},   {" 0912 ", false}};
  for (const auto& [text, want] : bad) EXPECT_EQ(IsBadYearMonth(text), want) << text;
  EXPECT_TRUE(IsYearText("49"));
  EXPECT_FALSE(IsYearText("AB"));
  EXPECT_FALSE(IsYearText("+1"));
  // Two-digit years up to 49 belong to the 2000s and those from 50 to the 1900s. A month, if
  // given, is kept behind the year, so 0912 becomes 200912.
  EXPECT_EQ(YearMonthOf("49"), "2049");
  EXPECT_EQ(YearMonthOf("50"), "1950");
  EXPECT_EQ(YearMonthOf("0912"), "200912");
  // The result is seven characters long: shorter numbers get zeros in front, and longer ones keep
  // their last seven digits, so 12345678 loses its leading 1.
  EXPECT_EQ(PaddedVin("1234"), "0001234");
  EXPECT_EQ(PaddedVin("12345678"), "2345678");
}

}  // namespace
}  // namespace mainscreen
