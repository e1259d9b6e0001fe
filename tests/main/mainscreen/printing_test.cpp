// Printing the estimate and the goods lists through the report engine on its recording output.
#include "main/mainscreen/printing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/report/errors.h"
#include "tests/main/mainscreen/screen_fixture.h"
#include "tests/support/clerk_words.h"

namespace mainscreen {
namespace {

// Runs the estimate and goods-list prints against a scratch work database and real report
// templates, then judges them by what they leave behind: recorded documents, the header table and
// the message boxes. The fixture fills the shared globals with a vehicle and pins the clock, so
// dates and truncated names have known values. A test adds rows, sets the globals it varies, calls
// the print and reads the transcript. The failure cases reuse this setup and also probe whether
// the report engine was closed. Template choice is tested separately, without a database.
class Printing : public ScreenFixture {
 protected:
  // The base set-up must come first because it creates b_, whose globals are filled here. mktime
  // reads the fields as local time.
  void SetUp() override {
    ScreenFixture::SetUp();
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // Months count from zero, so 11 is December and the printed date is 2026/12/15.
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 9;
    t.tm_min = 5;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    // The time is captured by value because the clock is called long after this function has
    // returned.
    core::SetClock([when] { return when; });
    auto& g = b_->g;
    g.gstrComment = "至急";
    // Fourteen double-byte characters make 28 bytes. The page keeps the first 20, so the estimate
    // test looks for the first ten characters only.
    g.gstrMkrName = "コルベリオ自動車工業株式会社";
    g.gstrShaName = "ルミナス";
    g.gstrHaikir = "1500";
    g.gstrMkrCode = "KX";
    g.gstrYearMonth = "201905";
    g.gstrVinCode = "";
  }
  void TearDown() override {
    // The clock is shared by the whole process; left in place, it would call this test's fixed
    // time in later tests.
    core::SetClock(nullptr);
    ScreenFixture::TearDown();
  }

  // One number fills both CID and DSPCID. The price is stored as display text with its comma,
  // while the amount is a plain number.
  void AddLine(int cid, const char* part, const char* goods, const char* name, int qty,
               const char* price, int amount) {
    Exec(
        "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, PTSNAME, SURYO, TEKIYOU, SUBCALC, "
        "HONFLG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1')",
        {cid, cid, part, goods, name, qty, price, amount});
  }

  // A missing print yields an empty transcript, so a text check on it fails normally instead of
  // indexing past the end.
  std::vector<std::string> Transcript(std::size_t i = 0) {
    if (recording_->printed().size() <= i) return {};
    return report::RecordingOutput::Transcript(recording_->printed()[i].doc);
  }

  // Matches only the end of a transcript line, since other content may come before the text.
  // Blanks at the start of the expected text therefore count, and text followed by anything else
  // is not found.
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
      // The length test must come first: the subtraction is unsigned and would wrap on a shorter
      // line, making compare throw.
      if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0)
        return true;
    }
    return false;
  }
  // Gives the first line that ends with the text, or -1, so that tests can compare positions on
  // the page.
  static int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].size() >= text.size() &&
          lines[i].compare(lines[i].size() - text.size(), text.size(), text) == 0)
        return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(Printing, EstimatePrintsVehicleLinesAndTotalFromThisRunsCopy) {
  AddLine(2, "30010", "ABCDE-12345", "ヘッドランプバルブ", 2, "1,200", 2400);
  AddLine(1, "90020", "QRSTU-67890-K", "バッテリー", 1, "9,600", 9600);
  // The template database in the same folder holds other lines: it must not be read.
  {
    auto other = workdb::Database::Open(At("C/VORN/BEX1.MDB").string());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.value()
                    .Execute("INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO) VALUES (1, 1, '77777')")
                    .ok());
  }

  // The count and the total are passed as display text. Here 2,400 + 9,600 = 12,000, which the
  // page shows right-aligned in ten characters, hence four leading blanks in the expected text.
  PrintEstimateReport(*b_, "2", "12,000");

  EXPECT_TRUE(host_->boxes.empty());
  ASSERT_EQ(recording_->printed().size(), 1u);
  const auto& printed = recording_->printed()[0];
  EXPECT_EQ(printed.doc.name, "WBEX01");
  EXPECT_EQ(printed.target.device, "Counter Laser");
  EXPECT_EQ(printed.target.copies, 1);
  const auto lines = Transcript();
  for (const char* text : {"発行日 2026/12/15  09:05", "コルベリオ自動車工業", "ルミナス", "2019",
                           "至急", "1500", "    12,000", "1 / 1"}) {
    EXPECT_TRUE(Has(lines, text)) << text;
  }
  EXPECT_FALSE(Has(lines, "77777"));
  // Lines in line order, then the total.
  const int first = IndexOf(lines, "90020");
  const int second = IndexOf(lines, "30010");
  const int total = IndexOf(lines, "合計金額");
  // Without this check a missing first line, at -1, would still pass as coming before the second.
  // The later comparisons already fail if the second line or the total is missing.
  ASSERT_GE(first, 0);
  EXPECT_LT(first, second);
  EXPECT_LT(second, total);
  EXPECT_TRUE(Has(lines, "9,600"));
  EXPECT_TRUE(Has(lines, "2,400"));
  // The header row added for the print is gone again.
  EXPECT_TRUE(Rows("SELECT * FROM HED_TBL").empty());
}

// When a header row already exists, the print updates its print fields and leaves the row in
// place, unlike a row it adds itself.
TEST_F(Printing, PrintFieldsOfAnExistingHeaderRow) {
  struct Case {
    const char* maker;
    const char* year_month;
    const char* vin;
    const char* total;
    const char* want;  // PYYMM|VINCODE|TLCALC
  };
  // KX gets the first four characters of the year and a blank VINCODE; SU and HN get a blank year
  // and the last seven characters of the number, padded on the left, so 12345678 becomes 2345678
  // and A12 gets four blanks. The total keeps its last ten characters: 1,234,567,890 becomes
  // 34,567,890.
  const Case cases[] = {
      {"SU", "2019", "12345678", "12,000", "     |2345678|    12,000"},
      {"HN", "", "A12", "", "     |    A12|          "},
      {"KX", "201905", "999", "1,234,567,890", "2019|       |34,567,890"},
      {"MA", "19", "", "5", "     |       |         5"},
      {"KX", "20", "", "5", "20|       |         5"},
  };
  AddLine(1, "30010", "ABCDE-12345", "バルブ", 1, "500", 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker);
    // Each case starts from a fresh row, so values written by the previous case cannot satisfy
    // this one.
    Exec("DELETE FROM HED_TBL");
    Exec(
        "INSERT INTO HED_TBL (RECID, COMMENT, MKRNAME, SHANAME, HAIKIR) "
        "VALUES (7, '前の', 'M', 'S', '660')");
    b_->g.gstrMkrCode = c.maker;
    b_->g.gstrYearMonth = c.year_month;
    b_->g.gstrVinCode = c.vin;
    PrintEstimateReport(*b_, "1", c.total);
    EXPECT_EQ(Rows("SELECT PYYMM, VINCODE, TLCALC FROM HED_TBL"), std::vector<std::string>{c.want});
    // The row written with the vehicle header keeps its values.
    EXPECT_EQ(Rows("SELECT RECID, COMMENT, MKRNAME, SHANAME, HAIKIR, PDATE, PTIME FROM HED_TBL"),
              std::vector<std::string>{"7|前の|M|S|660|2026/12/15|09:05"});
  }
  EXPECT_EQ(recording_->printed().size(), std::size(cases));
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Printing, AddedHeaderRowCarriesTheVehicle) {
  // Seen on the page: the row is removed after the print.
  AddLine(1, "30010", "ABCDE-12345", "バルブ", 1, "500", 500);
  b_->g.gstrMkrName = "ＡＢＣＤＥＦＧＨＩＪＫ";  // 22 bytes: the first 20 are kept
  PrintEstimateReport(*b_, "1", "500");
  // The leading space marks where the name starts; a match on the line's end alone would accept
  // extra characters before it.
  EXPECT_TRUE(Has(Transcript(), " ＡＢＣＤＥＦＧＨＩＪ"));
  EXPECT_FALSE(Has(Transcript(), "ＡＢＣＤＥＦＧＨＩＪＫ"));
  EXPECT_TRUE(Rows("SELECT * FROM HED_TBL").empty());
}

TEST_F(Printing, NoLinesNoPrint) {
  // Zero, empty and blank counts all end the print quietly, without a box or a header row.
  for (const char* count : {"0", "", " "}) {
    SCOPED_TRACE(count);
    PrintEstimateReport(*b_, count, "");
  }
  EXPECT_TRUE(recording_->printed().empty());
  EXPECT_TRUE(Rows("SELECT * FROM HED_TBL").empty());
  EXPECT_TRUE(host_->boxes.empty());
}

// A print that fails shows one box with the engine's text, prints nothing, removes the header row
// it added and leaves the engine closed.
// (A folder in the template's place ended the program with a stream exception.)
enum class Failure {
  // The order of these values matters: FailureName uses each one as an index into its table of
  // names.
  kMissingTemplate,
  kTemplateIsAFolder,
  kNoPrinter,
  kUnknownPrinter,
  kUnreadableTable
};

class PrintFailure : public Printing, public ::testing::WithParamInterface<Failure> {};

TEST_P(PrintFailure, ShowsOneBoxAndClosesTheEngine) {
  AddLine(1, "30010", "ABCDE-12345", "バルブ", 1, "500", 500);
  switch (GetParam()) {
    case Failure::kMissingTemplate:
      // Damage to the installation stays within one test, because the base set-up deletes the
      // drive folders and copies the templates again.
      std::filesystem::remove(At("C/VORN/WBEX01.RPT"));
      break;
    case Failure::kTemplateIsAFolder:
      std::filesystem::remove(At("C/VORN/WBEX01.RPT"));
      std::filesystem::create_directory(At("C/VORN/WBEX01.RPT"));
      break;
    case Failure::kNoPrinter:
      backend().SetPrinter(std::nullopt);
      break;
    case Failure::kUnknownPrinter:
      // The selected printer is still Counter Laser, but the output now knows only another one.
      recording_->set_printers({"Other"});
      break;
    case Failure::kUnreadableTable:
      Exec("DROP TABLE WBXMR01");
      break;
  }
  PrintEstimateReport(*b_, "1", "500");
  EXPECT_TRUE(recording_->printed().empty());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].style, 16);
  EXPECT_EQ(host_->boxes[0].title, "BEXMORA for Windows [3]");
  EXPECT_FALSE(host_->boxes[0].text.empty());
  // In the clerk's words: the template or the database by its Windows path, never this
  // machine's path or the database engine's English (a printer's own name is the clerk's).
  std::string text = host_->boxes[0].text;
  // The name is 13 characters long. It is cut out before the wording check so that its English
  // letters are not reported.
  if (const std::size_t name = text.find("Counter Laser"); name != std::string::npos) {
    text.erase(name, 13);
  }
  EXPECT_EQ(testsupport::NotInTheClerksWords(text, At("")), "") << host_->boxes[0].text;
  EXPECT_TRUE(Rows("SELECT * FROM HED_TBL").empty());
  // Closing serves as a probe here: the not-open error shows that the failed print had already
  // closed the engine.
  EXPECT_EQ(report::PECloseEngine().code(), report::kErrEngineNotOpen);
}

std::string FailureName(const ::testing::TestParamInfo<Failure>& info) {
  static const char* const kNames[] = {"MissingTemplate", "TemplateIsAFolder", "NoPrinter",
                                       "UnknownPrinter", "UnreadableTable"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFailure,
                         ::testing::Values(Failure::kMissingTemplate, Failure::kTemplateIsAFolder,
                                           Failure::kNoPrinter, Failure::kUnknownPrinter,
                                           Failure::kUnreadableTable),
                         FailureName);

TEST(GoodsReportTemplate, ByKindAndMaker) {
  struct Case {
    std::int16_t kind;
    const char* maker;
    const char* want;
  };
  // Kinds 2, 3 and 4 have a fixed template whatever the maker. The other kinds listed go by maker:
  // SU, HN and MA take SHOSN, while KX and an empty maker take SHOTB.
  const Case cases[] = {
      {0, "SU", "\\SHOSN.RPT"}, {1, "HN", "\\SHOSN.RPT"}, {1, "MA", "\\SHOSN.RPT"},
      {0, "KX", "\\SHOTB.RPT"}, {1, "", "\\SHOTB.RPT"},   {5, "su", "\\SHOTB.RPT"},
      {2, "SU", "\\CHM.RPT"},   {3, "KX", "\\BAT.RPT"},   {4, "HN", "\\BLV.RPT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GoodsReportTemplate(c.kind, c.maker), c.want) << c.kind << " " << c.maker;
  }
}

TEST_F(Printing, GoodsListSpreadsNotesAndPrintsItsTemplate) {
  // The three notes cover text with blanks around it, blanks only, and NULL.
  Exec(
      "INSERT INTO SHO_TBLS (RECID, PARTSNO, BXMRBNO, BXMRTOKKI) VALUES "
      "(1, '40010', 'AAAAA-11111', '  寒冷地仕様  '), (2, '40010', 'BBBBB-22222', '   '), "
      "(3, '40010', 'CCCCC-33333', NULL)");
  struct Case {
    std::int16_t kind;
    const char* maker;
    const char* doc;
  };
  for (const Case& c : {Case{0, "SU", "SHOSN"}, Case{1, "KX", "SHOTB"}}) {
    SCOPED_TRACE(c.doc);
    b_->g.gintGoodsKind = c.kind;
    b_->g.gstrMkrCode = c.maker;
    PrintGoodsReport(*b_);
  }
  ASSERT_EQ(recording_->printed().size(), 2u);
  EXPECT_EQ(recording_->printed()[0].doc.name, "SHOSN");
  EXPECT_EQ(recording_->printed()[1].doc.name, "SHOTB");
  EXPECT_TRUE(Has(Transcript(0), "寒冷地仕様"));
  EXPECT_TRUE(Has(Transcript(0), "BBBBB-22222"));
  // The spread writes the trimmed note to BXMRTOKKI1 and leaves the original untouched, so
  // printing twice gives the same result.
  EXPECT_EQ(Rows("SELECT RECID, BXMRTOKKI, BXMRTOKKI1 FROM SHO_TBLS ORDER BY RECID"),
            (std::vector<std::string>{"1|  寒冷地仕様  |寒冷地仕様", "2|   |", "3||"}));
  // The goods lists carry no total.
  EXPECT_TRUE(host_->boxes.empty());
}

TEST_F(Printing, GoodsListStopsWhenANoteCannotBeSpread) {
  Exec("INSERT INTO SHO_TBLS (RECID, BXMRTOKKI) VALUES (1, '寒冷地仕様')");
  // A work table without the first note column: the note cannot be spread.
  Exec("ALTER TABLE SHO_TBLS DROP COLUMN BXMRTOKKI1");
  PrintGoodsReport(*b_);
  EXPECT_TRUE(recording_->printed().empty());
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].style, forms::kMbCritical);
  EXPECT_TRUE(Rows("SELECT * FROM HED_TBL").empty());
}

TEST_F(Printing, GoodsListsOfTheOtherKindsReadTheirTables) {
  // Each table holds a different goods number, so the number on the page shows which table was
  // read.
  Exec("INSERT INTO CHM_TBL (RECID, PARTSNO, BXMRBNO) VALUES (1, '70010', 'CHEMI-00001')");
  Exec("INSERT INTO BAT_TBLS (RECID, PARTSNO, BXMRBNO) VALUES (1, '90010', 'BATTE-00001')");
  Exec("INSERT INTO BLV_TBLS (RECID, PARTSNO, BXMRBNO) VALUES (1, '30010', 'BULBS-00001')");
  const std::pair<std::int16_t, const char*> cases[] = {
      {2, "CHEMI-00001"}, {3, "BATTE-00001"}, {4, "BULBS-00001"}};
  for (const auto& [kind, goods] : cases) {
    SCOPED_TRACE(kind);
    b_->g.gintGoodsKind = kind;
    PrintGoodsReport(*b_);
    // Stops before the index below, where size() - 1 would wrap on an empty list. If only a later
    // kind failed to print, the last transcript would be the previous kind's and lack the expected
    // number.
    ASSERT_FALSE(recording_->printed().empty());
    EXPECT_TRUE(Has(Transcript(recording_->printed().size() - 1), goods));
  }
  EXPECT_TRUE(host_->boxes.empty());
}

}  // namespace
}  // namespace mainscreen
