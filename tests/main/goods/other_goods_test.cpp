// Other goods: the vehicle fit, the other-goods resolver with the replacement check through the
// export library's double, and the candidate rows.
#include "main/goods/other_goods.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "main/common/goods_number.h"
#include "main/goods/goods_records.h"
#include "main/goods/resolvers.h"
#include "platform/bxmr32/fake_export_library.h"
#include "tests/main/damaged_record_files.h"
#include "tests/main/full_disk.h"
#include "tests/main/goods/goods_fixture.h"

namespace goods {
namespace {

using recmgr::SyotbRecord;
using recmgr::TkextRecord;
using R = SyotbRecord;
using Reply = bxmr32::FakeExportLibrary::Reply;

// Builds one catalogue record that fits a blank vehicle, so a test states only what differs. The
// values in more are appended after the defaults, so a field named twice appears twice in the
// list, and the tests rely on the later value winning, as when kENGINE "4QX" replaces "3QX".
std::string Other(const std::string& shakata, const std::string& number, const Fields& more = {},
                  const std::string& partsno = "1001001") {
  Fields f{{R::kSHANAME, "ルミナ"}, {R::kSHAKATA, shakata},      {R::kSHOCODE, "010"},
           {R::kPARTSNO, partsno},  {R::kBXMRBNO, number},       {R::kENGINE, "3QX"},
           {R::kHAIKIR, "1500"},    {R::kNENRYO, "G"},           {R::kSAIYO, "200304"},
           {R::kHAISHI, "200912"},  {R::kJUNBNO, "J-" + number}, {R::kHANEXT, "000"},
           {R::kTOKEXT, "T001"},    {R::kUSESRY, "002"},         {R::kSOUBETU, "A"},
           {R::kPRICE, "0001980"},  {R::kJYOUKEN, "1"}};
  f.insert(f.end(), more.begin(), more.end());
  return Rec<R>(f);
}

// Turns the raw record text into the typed buffer that CheckVehicleFit takes. The copy runs over
// the whole record, car name included, so it settles the final content. std::copy checks no
// bounds, so the record must not be longer than the buffer.
goods::SyotbBuffer Buffer(const std::string& record) {
  goods::SyotbBuffer b;
  b.SetRaw(R::kSHANAME, record.substr(0, 20));
  std::copy(record.begin(), record.end(), b.data());
  return b;
}

class VehicleFitTest : public GoodsTest {};

// Each case changes one thing about the record or the vehicle and expects 0 for a fit or 1 for
// none. A value that is blank on either side does not exclude the record: the blank vehicle fits,
// and so does a blank record engine against "4QX".
TEST_F(VehicleFitTest, AttributesPeriodAndChassisRange) {
  struct Case {
    std::string name;
    Fields record;
    std::function<void(common::BxmrState&)> vehicle;
    std::int16_t fit;
  };
  const auto none = [](common::BxmrState&) {};
  // The default record runs from 200304 to 200912. Both ends belong to the period, so 200912 fits
  // and 200303 does not. The year 2003 alone fits although the period starts in April, and a
  // five-character value such as "20011" is not compared at all. Displacements compare as numbers,
  // so "01500" equals "1500". A chassis start of "0000000" is an open start, and the end 1200000
  // is still inside while 1200001 is not.
  const Case cases[] = {
      {"blank vehicle", {}, none, 0},
      {"engine differs", {}, [](auto& g) { g.gstrEngine = "4QX"; }, 1},
      {"blank record engine", {{R::kENGINE, ""}}, [](auto& g) { g.gstrEngine = "4QX"; }, 0},
      {"displacement with leading zeros", {}, [](auto& g) { g.gstrHaikir = "01500"; }, 0},
      {"displacement zero accepts any", {}, [](auto& g) { g.gstrHaikir = "0"; }, 0},
      {"displacement differs", {}, [](auto& g) { g.gstrHaikir = "1800"; }, 1},
      {"type code prefix", {{R::kSHAKATA, "ABC-1"}}, [](auto& g) { g.gstrShakata = "ABC"; }, 0},
      {"type code other", {{R::kSHAKATA, "ABD"}}, [](auto& g) { g.gstrShakata = "ABC"; }, 1},
      {"year-month inside", {}, [](auto& g) { g.gstrYearMonth = "200912"; }, 0},
      {"year-month before", {}, [](auto& g) { g.gstrYearMonth = "200303"; }, 1},
      {"year alone", {}, [](auto& g) { g.gstrYearMonth = "2003"; }, 0},
      {"five characters skip", {}, [](auto& g) { g.gstrYearMonth = "20011"; }, 0},
      {"open end", {{R::kHAISHI, ""}}, [](auto& g) { g.gstrYearMonth = "202401"; }, 0},
      {"chassis open start, at end",
       {{R::kVINFROM, "0000000"}, {R::kVINTO, "1200000"}},
       [](auto& g) { g.gstrVinCode = "1200000"; },
       0},
      {"chassis after end",
       {{R::kVINFROM, "0000000"}, {R::kVINTO, "1200000"}},
       [](auto& g) { g.gstrVinCode = "1200001"; },
       1},
      {"chassis bounds blank", {}, [](auto& g) { g.gstrVinCode = "9999999"; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::BxmrState fresh_vehicle;
    // The state is shared by all cases, so every vehicle value that a case may set is blanked
    // first. Otherwise the engine "4QX" of the second case would still reject records in the later
    // ones.
    b_->g.gstrEngine = b_->g.gstrHaikir = b_->g.gstrShakata = b_->g.gstrYearMonth =
        b_->g.gstrVinCode = "";
    c.vehicle(b_->g);
    // Accepted records are remembered in a cache between calls. Starting from zero keeps a record
    // accepted in one case from influencing the next.
    b_->g.gintSyotbCached = 0;
    auto fit = goods::CheckVehicleFit(*b_, Buffer(Other("", "1001110010", c.record)), 0);
    ASSERT_TRUE(fit.ok());
    EXPECT_EQ(fit.value(), c.fit);
  }
}

// Covers the third result of the fit check, 2 for a goods number that was already accepted, and
// the cache count behind it. It then covers the mode in which the vehicle values come from the
// work table instead of the state.
TEST_F(VehicleFitTest, RepeatsAndAllModels) {
  b_->g.gstrShakata = "ABC";
  b_->g.gintSyotbCached = 0;
  const auto fit = [&](const std::string& rec, std::int16_t mode) {
    return goods::CheckVehicleFit(*b_, Buffer(rec), mode).value();
  };
  EXPECT_EQ(fit(Other("ABC", "1001110010"), 0), 0);
  EXPECT_EQ(fit(Other("ABC", "1001110020"), 1), 0);
  // ABC2 begins with ABC, so the type code fits, but 1001110010 was accepted two calls earlier.
  // The result is therefore 2, and the cache count stays at 2 instead of rising to 3.
  EXPECT_EQ(fit(Other("ABC2", "1001110010"), 1), 2);
  EXPECT_EQ(b_->g.gudtSyotbCache.count, 2);
  // Without a type code on the vehicle the same record is accepted twice in mode 1 and counted
  // twice, so the result 2 depends on a type code being set.
  b_->g.gstrShakata = "";
  b_->g.gintSyotbCached = 0;
  EXPECT_EQ(fit(Other("ABC", "1001110010"), 1), 0);
  EXPECT_EQ(fit(Other("ABC", "1001110010"), 1), 0);
  EXPECT_EQ(b_->g.gudtSyotbCache.count, 2);

  // With all models chosen, the engine and displacement are compared with the HED_TBLS row. The
  // default record matches its 3QX and 1500, while a record for engine 5QX gives 1.
  b_->g.gintAllModels = 1;
  b_->g.gintSyotbCached = 0;
  Exec(
      "INSERT INTO HED_TBLS (RECID, ENGINE, HAIKIR, CATALOG, KATAREN) VALUES (1, '3QX', '1500', "
      "'', '')");
  EXPECT_EQ(fit(Other("", "1001110010"), 0), 0);
  EXPECT_EQ(fit(Other("", "1001110010", {{R::kENGINE, "5QX"}}), 1), 1);
}

class OtherResolverTest : public GoodsTest {
 protected:
  void SetUp() override {
    GoodsTest::SetUp();
    // T001 is the note that Other names by default, so each default record finds its text here. A
    // test that wants a missing note has to name another code.
    WriteRecords("Q/BXMR/TKEXT.BTR", "TKEXT.BTR",
                 {Rec<TkextRecord>({{TkextRecord::kTOKEXT, "T001"},
                                    {TkextRecord::kTEXT1, "寒冷地仕様"},
                                    {TkextRecord::kTEXT2, "詳細な注記"}})});
    auto fake = std::make_unique<bxmr32::FakeExportLibrary>();
    // The raw pointer is taken before the move because the state owns the library from then on. It
    // stays valid only as long as the state keeps this object, so a test must not replace
    // b_->g.bxmr32 and go on using fake_.
    fake_ = fake.get();
    b_->g.bxmr32 = std::move(fake);
  }
  // Puts the line first, as the tests vary it most; the resolver itself takes the search mode
  // before the line. The result is 0 when the line was handled and -1 when something failed on the
  // way.
  std::int16_t Resolve(int cid, std::int16_t by_car_name = 0) {
    return ResolveOtherGoods(*b_, by_car_name, static_cast<std::int16_t>(cid));
  }
  bxmr32::FakeExportLibrary* fake_ = nullptr;
};

TEST_F(OtherResolverTest, TypeCodeWalkTakesLongerCodesAndStopsAtTheNextCode) {
  // Of these five records only the first and the ABC2 one count for part 1001001. The second is
  // for another part, ABD ends the walk, and AB is shorter than the key. The vehicle has no
  // engine, so the 4QX record fits too.
  Catalogue<R>({Other("ABC", "1001110010"), Other("ABC", "1001110099", {}, "1009999"),
                Other("ABC2", "1001110010", {{R::kENGINE, "4QX"}}), Other("ABD", "1001110020"),
                Other("AB", "1001110030")});
  b_->g.gstrShakata = "ABC";
  AddLine(1, "010", "1001001", 3);
  ASSERT_EQ(Resolve(1), 0);
  // Both fitting records carry the same number, so the line is finished with state 1. The values
  // are reshaped on the way: 1001110010 gets a hyphen after five digits, the price 0001980 times
  // quantity 3 gives 5940, "002" becomes "02", and 200304 loses its century to become "0304".
  const Row line = Line(1);
  EXPECT_EQ(line.at("HONFLG"), "1");
  EXPECT_EQ(line.at("BXMRBNO"), "10011-10010");
  EXPECT_EQ(line.at("TEKIYOU"), "     1,980");
  EXPECT_EQ(line.at("SUBCALC"), "5940");
  EXPECT_EQ(line.at("KAZU"), "02");
  EXPECT_EQ(line.at("SAIYO"), "0304");
  EXPECT_EQ(line.at("HAISHI"), "0912");
  EXPECT_EQ(line.at("HANFLG"), " ");
  EXPECT_EQ(line.at("SHAKATA"), "ABC" + std::string(15, ' '));
  EXPECT_EQ(text::vb::Trim(line.at("TOKKI")), "寒冷地仕様");
  EXPECT_EQ(line.at("SHIKIBETU"), "Ｐ");
  EXPECT_EQ(line.at("ALTBNO"), "");
  EXPECT_EQ(line.at("ALTBNOFLG"), "");
  // One note row is kept for each fitting record, not for each goods number, hence two rows for
  // one number. The first text of the note record goes to the line and the second to the note row.
  const std::vector<Row> notes = Notes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(text::vb::Trim(notes[1].at("ENGINE")), "4QX");
  EXPECT_EQ(text::vb::Trim(notes[1].at("BXMRTOKKI")), "詳細な注記");
  // The records have kJYOUKEN "1" and name no replacement, so the line must be finished without a
  // single call to the export library.
  EXPECT_TRUE(fake_->calls().empty());
}

TEST_F(OtherResolverTest, OutcomesByFittingRecords) {
  struct Case {
    std::string name;
    std::vector<std::string> records;
    std::string honflg, bxmrbno;
    std::size_t notes;
  };
  // These lists sit on both sides of the limit. A hundred fitting records with one number still
  // give that number and a hundred notes. The other list has 101 of them and then a record with a
  // second number: a walk that went on to the end would report state 2, so the expected 3 shows
  // that it stopped before.
  std::vector<std::string> hundred(100, Other("ABC", "1001110010"));
  std::vector<std::string> hundred_one(101, Other("ABC", "1001110010"));
  hundred_one.push_back(Other("ABC", "1001110020"));
  // State 1 means finished, either with the number found or with the no-goods text. State 2 means
  // several numbers to choose from, and state 3 too many records. States 2 and 3 leave the number
  // null and write no notes, so nothing half chosen is left on the line.
  const Case cases[] = {
      {"two numbers", {Other("ABC", "1001110010"), Other("ABC", "1001110020")}, "2", "<null>", 0},
      {"unfitting between",
       {Other("ABC", "1001110077", {{R::kENGINE, "9ZZ"}}), Other("ABC", "1001110010"),
        Other("ABC", "1001110088", {{R::kENGINE, "9ZZ"}}), Other("ABC", "1001110010")},
       "1",
       "10011-10010",
       2},
      {"nothing fits", {Other("ABC", "1001110077", {{R::kENGINE, "9ZZ"}})}, "1", kNoGoods, 0},
      {"no record of the part code", {Other("ABC", "1001110010", {}, "1002002")}, "1", kNoGoods, 0},
      {"exactly 100", hundred, "1", "10011-10010", 100},
      {"101 stop the walk", hundred_one, "3", "<null>", 0},
  };
  b_->g.gstrShakata = "ABC";
  // The engine has to be set here, as a blank one would also accept the 9ZZ records that are meant
  // not to fit.
  b_->g.gstrEngine = "3QX";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue<R>(c.records);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    AddLine(1, "010", "1001001", 1);
    EXPECT_EQ(Resolve(1), 0);
    EXPECT_EQ(Line(1).at("HONFLG"), c.honflg);
    EXPECT_EQ(Line(1).at("BXMRBNO"), c.bxmrbno);
    EXPECT_EQ(Notes().size(), c.notes);
  }
  // The resolver reports too many or no goods through the line's state alone. The message for the
  // user comes from the translation run, so no box may appear in any case.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OtherResolverTest, CarNameWalkAndEmptyHeader) {
  Catalogue<R>({Other("", "1001110010"), Other("", "1001110010", {{R::kSHANAME, "ルミナ"}}),
                Other("", "1001110010"), Other("", "1001110020", {}, "1002002")});
  b_->g.gstrShaName = "ルミナ";
  b_->g.gintCarKeyMode = 2;
  AddLine(1, "010", "1001001", 1);
  // The second argument 1 selects the search by car name. The first three records share name, part
  // and number, so they give one finished line with three notes; the fourth belongs to another
  // part.
  ASSERT_EQ(Resolve(1, 1), 0);
  EXPECT_EQ(Line(1).at("HONFLG"), "1");
  EXPECT_EQ(Notes().size(), 3u);

  // Without any vehicle value the key finds only records filed without a type code.
  Catalogue<R>({Other("", "1001110010", {}, "1009999"), Other("ABC", "1001110010")});
  b_->g.gintCarKeyMode = 0;
  AddLine(2, "V10", "1001001", 1);
  // The record without a type code is for part 1009999, and the one for part 1001001 is filed
  // under ABC, which a blank key must not reach. Neither counts, so the line ends with the
  // no-goods text.
  ASSERT_EQ(Resolve(2), 0);
  EXPECT_EQ(Line(2).at("BXMRBNO"), kNoGoods);
  // The mark follows the first character of the goods kind: "V10" gives the V mark, where "010"
  // gave the P mark in the type code test.
  EXPECT_EQ(Line(2).at("SHIKIBETU"), "Ｖ");
}

TEST_F(OtherResolverTest, ReplacementThroughTheExportLibraryOpenedOncePerRun) {
  Catalogue<R>({Other("ABC", "8521210010",
                      {{R::kJYOUKEN, "2"}, {R::kALTBNO, "8521210020"}, {R::kHANEXT, "012"}})});
  // The opening call hands back two paths in its arguments 3 and 4. The check hands back one
  // packed text, in which 8521210030 is the current number, B the layer and 0002640 the price.
  fake_->Script("Vornstat", Reply::Returns(0, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}));
  fake_->SetDefault("Vornppd_chk", Reply::Returns(0, {{3, "8521210030   B0002640"}}));
  b_->g.gstrShakata = "ABC";
  AddLine(1, "010", "1001001", 2);
  AddLine(2, "010", "1001001", 1);
  ASSERT_EQ(Resolve(1), 0);
  ASSERT_EQ(Resolve(2), 0);
  const Row line = Line(1);
  // The library's answer wins over the record: the number is 85212-10030, not the 8521210020 of
  // kALTBNO. Layer and price change with it, so the subtotal is 2 times 2640, or 5280. The
  // superseded number stays visible in brackets on the line and unchanged in the note row.
  EXPECT_EQ(line.at("BXMRBNO"), "85212-10030");
  EXPECT_EQ(line.at("ALTBNO"), "(85212-10010)");
  EXPECT_EQ(line.at("ALTBNOFLG"), "1");
  EXPECT_EQ(line.at("SOUBETU"), "B");
  EXPECT_EQ(line.at("TEKIYOU"), "     2,640");
  EXPECT_EQ(line.at("SUBCALC"), "5280");
  // The flag follows the extension: "012" sets it to 1, while "000" left it blank in the type code
  // test.
  EXPECT_EQ(line.at("HANFLG"), "1");
  EXPECT_EQ(line.at("HANEXT"), "012");
  EXPECT_EQ(Notes()[0].at("BXMRBNO"), "85212-10010");

  // Two lines needed the check, so there are two check calls but only one opening call. The path
  // received at the opening is kept in the state and passed to both checks.
  ASSERT_EQ(fake_->CallsOf("Vornstat").size(), 1u);
  EXPECT_EQ(fake_->CallsOf("Vornstat")[0].texts[0], "Q:\\*");
  const auto checks = fake_->CallsOf("Vornppd_chk");
  ASSERT_EQ(checks.size(), 2u);
  // The ten-character number is padded with blanks to twelve before it is handed to the library.
  EXPECT_EQ(checks[0].texts[1], "8521210010  ");
  EXPECT_EQ(text::vb::Trim(checks[0].texts[0]), "Q:\\VORNPPPD");
  EXPECT_EQ(checks[0].sizes[2], 30u);
  EXPECT_EQ(checks[0].numbers[0], 0);
}

TEST_F(OtherResolverTest, NoCurrentNumberOrNoLibraryKeepsTheRecordsValues) {
  Catalogue<R>({Other("ABC", "8521210010", {{R::kJYOUKEN, "2"}, {R::kALTBNO, "8521210020"}})});
  b_->g.gstrShakata = "ABC";
  fake_->Script("Vornstat", Reply::Returns(0, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}));
  // A reply of 3 brings no current number, so the line keeps the record's own number and shows the
  // record's kALTBNO, this time without brackets.
  fake_->Script("Vornppd_chk", Reply::Returns(3));
  AddLine(1, "010", "1001001", 1);
  ASSERT_EQ(Resolve(1), 0);
  EXPECT_EQ(Line(1).at("BXMRBNO"), "85212-10010");
  EXPECT_EQ(Line(1).at("ALTBNO"), "85212-10020");

  fake_->SetDefault("Vornppd_chk",
                    Reply::Fails(core::Status(bxmr32::kErrDllNotFound, "BXMR32.DLL: not found",
                                              core::Cause::kNotFound)
                                     .About("BXMR32.DLL")));
  AddLine(2, "010", "1001001", 1);
  AddLine(3, "010", "1001001", 1);
  // A missing library still finishes the line with the record's values, but the result is -1 so
  // that the run knows of the failure. Two lines fail and only one box appears. This differs from
  // an unusable chain file, which leaves the line in state 0.
  EXPECT_EQ(Resolve(2), -1);
  EXPECT_EQ(Resolve(3), -1);
  EXPECT_EQ(Line(3).at("HONFLG"), "1");
  EXPECT_EQ(Line(3).at("BXMRBNO"), "85212-10010");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "「BXMR32.DLL」またはそのフォルダが見つかりません。\rErrCode= 53");
}

// A part-chain file that cannot give the chain of the superseded number (damaged, without the
// number or a successor, not on the drive): no check could be made, so no line that needs one
// is finished (each stays in '0' as it was); the file is told once in the walk.
TEST_F(OtherResolverTest, AChainFileThatCannotGiveTheChainIsToldOnceAndFinishesNoLine) {
  struct Case {
    const char* what;
    Reply opening, check;
    const char* box;
    const char* drive1 = "Q:\\";  // the first configured drive; the goods come from Q
  };
  const Case cases[] = {
      {"damaged",
       Reply::Returns(bxmr32::kPartFileDamaged, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}),
       Reply::Returns(bxmr32::kPartFileDamaged), "該当ファイル(Q:\\VORNPPPD)が不正です"},
      {"without the chain",
       Reply::Returns(bxmr32::kFound, {{3, "Q:\\VORNPPPD"}, {4, "Q:\\VORNSSSD"}}),
       Reply::Returns(bxmr32::kNotInFile), "該当ファイル(Q:\\VORNPPPD)が不正です"},
      // The goods' disc holds none: the opening values stay blank, and the file is named on
      // that disc, whichever drive is configured first.
      {"not there", Reply::Returns(bxmr32::kNoPartFile), Reply::Returns(bxmr32::kNoPartFile),
       "該当ファイル(Q:\\VORNPPPD)がありません"},
      {"not there, another drive first", Reply::Returns(bxmr32::kNoPartFile),
       Reply::Returns(bxmr32::kNoPartFile), "該当ファイル(Q:\\VORNPPPD)がありません", "P:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A translation run of its own, with the library not opened yet.
    Exec("DELETE FROM WBXMR01");
    // All cases name the same file, so a name remembered from the case before would suppress the
    // box that this case expects.
    b_->g.goods_files_reported.clear();
    b_->g.gstrVornKey1.clear();
    b_->g.gstrVornKey2.clear();
    fake_->ClearCalls();
    Boxes().clear();
    Catalogue<R>({Other("ABC", "8521210010", {{R::kJYOUKEN, "2"}, {R::kALTBNO, "8521210020"}})});
    b_->g.gstrShakata = "ABC";
    common::Settings settings = common::DefaultSettings();
    // The second drive is Q in every case and only the first one varies. With P first, the box
    // must still name Q, because the goods record was read from there.
    settings["CDROM"] = {{"Drive_Max", "2"}, {"Drive1", c.drive1}, {"Drive2", "Q:\\"}};
    WriteSettings(settings);
    // Default replies are used instead of scripted ones because two lines are resolved, and each
    // may ask the library again after a failed opening.
    fake_->SetDefault("Vornstat", c.opening);
    fake_->SetDefault("Vornppd_chk", c.check);
    AddLine(1, "010", "1001001", 1);
    AddLine(2, "010", "1001001", 1);
    // Both lines have to fail, the second as well, although its failure shows no further box. A
    // result of 0 for it would hide an unfinished line from the caller.
    EXPECT_EQ(Resolve(1), -1);
    EXPECT_EQ(Resolve(2), -1);
    for (int cid : {1, 2}) {
      SCOPED_TRACE(cid);
      EXPECT_EQ(Line(cid).at("HONFLG"), "0");
      EXPECT_EQ(Line(cid).at("BXMRBNO"), "<null>");
    }
    EXPECT_TRUE(Notes().empty());
    std::vector<std::string> told;
    for (const common::Box& box : Boxes()) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{c.box});
  }
}

// A deleted SYOTB.BTR is named by its Windows path, never the bare record-manager box.
TEST_F(OtherResolverTest, MissingCatalogueAndNotesWithoutRecord) {
  RemoveCatalogueFile(R::kFileName);
  AddLine(1, "010", "1001001", 1);
  EXPECT_EQ(Resolve(1), -1);  // SYOTB.BTR cannot be opened: reported, the line stays
  EXPECT_EQ(Line(1).at("HONFLG"), "0");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "BtrieveError\rBtrieveエラー  Code= 12\r該当ファイル(Q:\\BXMR\\SYOTB.BTR)がありません");
  // The line stayed in state 0, so it can be resolved again once the catalogue is back. Note T999
  // has no record in the note file, which is no failure: the line and its note row are made with
  // blanks at full field width, 80 and 255.
  Catalogue<R>({Other("", "1001110010", {{R::kTOKEXT, "T999"}})});
  ASSERT_EQ(Resolve(1), 0);
  EXPECT_EQ(Line(1).at("TOKKI"), std::string(80, ' '));
  EXPECT_EQ(Notes()[0].at("BXMRTOKKI"), std::string(255, ' '));
}

// A record naming a note whose file cannot be read (damaged, taken away, its reads failing after
// the open): the file is named, once, and neither the line nor a candidate row is made without
// the note. A record naming no note reads no note file.
TEST_F(OtherResolverTest, ANoteFileThatCannotBeReadIsNamedAndMakesNoLineOrRow) {
  const std::string rel = "Q/BXMR/" + std::string(TkextRecord::kFileName);
  // The intact content is kept because every state spoils the file, and each one has to start from
  // the same good bytes.
  const std::string whole = tmp_.Read(rel);
  b_->g.gstrShakata = "ABC";
  for (const testsupport::UnreadableFile& state : testsupport::UnreadableFiles()) {
    SCOPED_TRACE(state.what);
    Exec("DELETE FROM WBXMR01");
    Exec("DELETE FROM TOKKI_TBL");
    Exec("DELETE FROM SHO_TBL");
    b_->g.goods_files_reported.clear();
    Boxes().clear();
    NewRecordManager();
    // The result is held in a named variable until the end of the iteration, so whatever it
    // controls lasts through the listing and both resolver calls below.
    const auto unreadable = testsupport::MakeUnreadable(state, tmp_.At(rel), whole);
    Catalogue<R>({Other("ABC", "1001110010"), Other("ABC", "1001110020")});
    AddLine(1, "010", "1001001", 1);
    // Two different numbers would make two candidate rows. The note belongs to the row, so the
    // listing gives -1 and leaves the table empty rather than offering goods without their
    // remarks.
    EXPECT_EQ(goods::ListOtherCandidates(*b_, 0, 1, nullptr), -1);
    EXPECT_TRUE(Rows("SELECT * FROM SHO_TBL").empty());
    Catalogue<R>({Other("ABC", "1001110010")});
    EXPECT_EQ(Resolve(1), -1);
    EXPECT_EQ(Line(1).at("HONFLG"), "0");
    EXPECT_TRUE(Notes().empty());
    std::vector<std::string> told;
    for (const common::Box& box : Boxes()) told.push_back(box.text);
    // The listing and the resolver both met the unreadable file, yet there is one box for the two:
    // they share the record of files already reported.
    EXPECT_EQ(told, std::vector<std::string>{testsupport::ToldBox(state, "Q:\\BXMR\\TKEXT.BTR")});
    // No note named: the line is made without the note file.
    Catalogue<R>({Other("ABC", "1001110010", {{R::kTOKEXT, "    "}})});
    EXPECT_EQ(Resolve(1), 0);
    EXPECT_EQ(Line(1).at("HONFLG"), "1");
    EXPECT_EQ(Boxes().size(), 1u);
  }
  tmp_.Write(rel, whole);
}

TEST_F(OtherResolverTest, CandidateRowsAndSplitNotes) {
  // Four records lead to two candidates. The second repeats the number of the first and is
  // dropped, and the last is for engine 9ZZ, which does not fit 3QX.
  Catalogue<R>({Other("ABC", "1001110010"), Other("ABC", "1001110010"),
                Other("ABC", "1001110020", {{R::kVINFROM, "0000000"}, {R::kVINTO, "1200000"}}),
                Other("ABC", "1001110077", {{R::kENGINE, "9ZZ"}})});
  b_->g.gstrShakata = "ABC";
  b_->g.gstrEngine = "3QX";
  b_->g.gstrMkrCode = "SU";
  AddLine(1, "010", "1001001", 1);
  std::map<std::string, std::string> captions;
  EXPECT_EQ(
      goods::ListOtherCandidates(
          *b_, 0, 1, [&](std::string_view l, std::string_view c) { captions[std::string(l)] = c; }),
      0);
  const std::vector<Row> rows = Rows("SELECT * FROM SHO_TBL ORDER BY RECID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Rows("SELECT * FROM SHO_TBLS").size(), 2u);
  EXPECT_EQ(rows[1].at("RECID"), "2");
  // A record with a chassis range shows it in the period columns. The open start 0000000 appears
  // as seven blanks and the end as 1200000.
  EXPECT_EQ(rows[1].at("SAIYOU"), "       ");
  EXPECT_EQ(rows[1].at("HAISHI"), "1200000");
  EXPECT_EQ(rows[0].at("TEKIYOU"), "1,980");
  EXPECT_EQ(rows[0].at("USESRY"), "02");
  EXPECT_EQ(text::vb::Trim(rows[0].at("TOKEXT")), "寒冷地仕様");
  EXPECT_EQ(b_->g.gintGoodsKind, 1);
  EXPECT_EQ(b_->g.gintCandidateLast, 2);
  EXPECT_EQ(captions["lblColCount"], "2");
  EXPECT_EQ(captions["lblBuCode"], "1001001");

  Exec("INSERT INTO SHO_TBLS (RECID) VALUES (99)");
  auto rs = b_->g.gdbWork.OpenRecordset("SELECT * FROM SHO_TBLS WHERE RECID = 99");
  ASSERT_TRUE(rs.ok());
  const std::string hundred(100, 'x');
  // SplitTokkiText only sets fields of the recordset's current row. The caller has to call Edit
  // before it and Update after it, or nothing reaches the table.
  ASSERT_TRUE(rs.value()->Edit().ok());
  ASSERT_TRUE(goods::SplitTokkiText("85", hundred, *rs.value()).ok());
  ASSERT_TRUE(rs.value()->Update().ok());
  // The 84 letters and the wide character make 85 characters, which fill the first part. The wide
  // character stays whole there although it takes more than one byte, and b begins the second
  // part.
  const std::string wide = std::string(84, 'a') + "注" + "b";
  ASSERT_TRUE(rs.value()->Edit().ok());
  ASSERT_TRUE(goods::SplitTokkiText("85", wide, *rs.value()).ok());
  ASSERT_TRUE(rs.value()->Update().ok());
  const Row split = Rows("SELECT * FROM SHO_TBLS WHERE RECID = 99")[0];
  EXPECT_EQ(split.at("BXMRTOKKI1"), std::string(84, 'a') + "注");
  EXPECT_EQ(split.at("BXMRTOKKI2"), "b");
}

// A candidate the work database does not store is told once, and the listing stops there with
// no kind, the first candidate or a later one, in either table: no choice is made from a list
// that lacks it.
TEST_F(OtherResolverTest, ARefusedCandidateIsToldOnceAndStopsTheListing) {
  Catalogue<R>(
      {Other("ABC", "1001110010"), Other("ABC", "1001110020"), Other("ABC", "1001110030")});
  b_->g.gstrShakata = "ABC";
  // Each pair names a table and a condition on the row being inserted, so exactly one insert is
  // refused. With RECID = 2 on SHO_TBL the first candidate is already stored when the second one
  // fails.
  const std::pair<const char*, const char*> refused[] = {
      {"SHO_TBL", "NEW.RECID = 1"}, {"SHO_TBL", "NEW.RECID = 2"}, {"SHO_TBLS", "NEW.RECID = 2"}};
  for (const auto& [table, row] : refused) {
    SCOPED_TRACE(std::string(table) + " " + row);
    // A fresh copy of the work database for each refusal.
    b_->g.gdbWork.Close();
    std::filesystem::remove(tmp_.At("C/VORN/BEX_1.MDB"));
    OpenCatalogueAndWorkCopy(CopyMode());
    AddLine(1, "010", "1001001", 1, "2");
    testsupport::FillTheDiskOnWrites(b_->g.gdbWork, table, "INSERT", row);
    Boxes().clear();
    EXPECT_EQ(goods::ListOtherCandidates(*b_, 0, 1, nullptr), -1);
    std::vector<std::string> told;
    for (const common::Box& box : Boxes()) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{testsupport::kFullDiskBox});
    EXPECT_EQ(b_->g.gintGoodsKind, 0);
    EXPECT_EQ(Line(1).at("HONFLG"), "2");
  }
}

// An early exit of the other-goods listing never leaves the previous listing's line and row count.
TEST_F(OtherResolverTest, CandidateListingEarlyExitResetsTheListingState) {
  Catalogue<R>({Other("ABC", "1001110010"), Other("ABC", "1001110020")});
  b_->g.gstrShakata = "ABC";
  AddLine(1, "010", "1001001", 1);
  AddLine(2, "010", "1009999", 1);
  // This listing succeeds first so that the state holds a count of 2, which the early exits below
  // have to clear.
  ASSERT_EQ(goods::ListOtherCandidates(*b_, 0, 1, nullptr), 0);
  ASSERT_EQ(b_->g.gintCandidateLast, 2);
  for (std::int16_t cid : {2, 9}) {
    goods::ListOtherCandidates(*b_, 0, cid, nullptr);
    EXPECT_EQ(b_->g.gintGoodsKind, 0) << cid;
    EXPECT_EQ(b_->g.gintCandidateCid, cid) << cid;
    EXPECT_EQ(b_->g.gintCandidateLast, 0) << cid;
  }
}

// Nothing at or after the key (the read reports the end of the file) is no goods for the listing
// as for the resolver: the line does not stay waiting for a selection that has nothing to offer.
TEST_F(OtherResolverTest, CandidateListingPastTheLastRecordMarksNoGoods) {
  Catalogue<R>({Other("ABC", "1001110010")});
  // ZZZ sorts after the only record, ABC, so the first read already finds the end of the file.
  b_->g.gstrShakata = "ZZZ";
  AddLine(1, "010", "1001001", 1);
  ASSERT_TRUE(b_->g.gdbWork.Execute("UPDATE WBXMR01 SET HONFLG = '2' WHERE CID = 1").ok());
  // The listing gives 1 when there is nothing to offer, apart from 0 for a list that was made and
  // -1 for a failure. It also finishes the waiting line itself, without a box.
  EXPECT_EQ(goods::ListOtherCandidates(*b_, 0, 1, nullptr), 1);
  EXPECT_EQ(Line(1).at("HONFLG"), "1");
  EXPECT_EQ(Line(1).at("BXMRBNO"), "該当部番ナシ");
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace goods
