/*
 * Drives the print engine from end to end: a test fills a small work database, prints a template
 * over it, and inspects the pages that the recording printer kept. PrintWithEngine does this in
 * one call, while the tests of table locations and call order use the PE functions directly: open
 * the engine, open a job, select a printer, choose printer output, point the tables at a database,
 * start. Texts are compared as whole placed pieces, so their index shows both presence and layout
 * order. The last test covers the fixed-size TableLocation record alone.
 */
#include "platform/report/engine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/errors.h"
#include "platform/text/sjis.h"
#include "tests/platform/report/test_util.h"

namespace report {
namespace {

using report_test::DemoTemplate;
using report_test::PrintWithEngine;
using report_test::RecordingPrinter;
using report_test::ScratchDir;
using report_test::WorkDb;

// Columns and values are paired by position, so this order must match the value list in AddHeader.
const std::vector<std::string> kHedColumns = {"RECID",   "COMMENT", "MKRNAME", "SHANAME",
                                              "RUIBETU", "SHAKATA", "HAIKIR",  "PYYMM",
                                              "VINCODE", "PDATE",   "PTIME",   "TLCALC"};

// TLCALC is ready-made text with leading blanks, not a sum taken from the lines. The 13,600 agrees
// with 12,000 + 1,600 in the first test and stays the same where other lines are inserted.
void AddHeader(WorkDb& db, const std::string& maker) {
  db.Insert("HED_TBL", kHedColumns,
            {1, "至急", maker, "ルミエ", "12345-0012", "E-RA100", "1500", "0803", "       ",
             "2026/12/15", "14:05", "    13,600"});
}

// The price is text and prints as given, while the amount is a number that the template formats:
// 12000 shows as 12,000. The cid also fills DSPCID.
void AddLine(WorkDb& db, int cid, const std::string& code, const std::string& goods,
             const std::string& name, int qty, const std::string& price, double amount) {
  db.Insert(
      "WBXMR01",
      {"CID", "DSPCID", "PARTSNO", "BXMRBNO", "PTSNAME", "SURYO", "TEKIYOU", "SUBCALC", "HONFLG"},
      {cid, cid, code, goods, name, qty, price, amount, "1"});
}

// Every text of every page, in layout order.
std::vector<std::string> AllTexts(const Document& doc) {
  std::vector<std::string> out;
  for (const Page& page : doc.pages) {
    for (const PlacedText& t : page.texts) out.push_back(t.text);
  }
  return out;
}

// Compares whole texts, so "1" does not match "1 / 1". Gives the first match, or -1 if there is
// none, which is why presence is tested as >= 0.
std::ptrdiff_t IndexOf(const std::vector<std::string>& texts, const std::string& text) {
  auto it = std::find(texts.begin(), texts.end(), text);
  return it == texts.end() ? -1 : it - texts.begin();
}

// One printer_ serves a whole test, so its printed list grows with each successful print and later
// prints are read by position or from the back.
class EngineTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  RecordingPrinter printer_;
};

TEST_F(EngineTest, PrintsTheEstimateWithHeaderLinesInOrderAndTotal) {
  WorkDb db(dir_, "BEX_1.MDB");
  AddHeader(db, "アサヒナ");
  // Inserted out of order: the template orders the lines by CID.
  AddLine(db, 2, "15400", "BX-OF-112", "オイルフィルター", 1, "1,600", 1600);
  AddLine(db, 1, "08880", "BX-EO-4L", "エンジンオイル 4L", 3, "4,000", 12000);

  core::Status status = PrintWithEngine(DemoTemplate("WBEX01.RPT"), db.path());
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(printer_.output().printed().size(), 1u);
  const RecordingOutput::Printed& printed = printer_.output().printed()[0];
  EXPECT_EQ(printed.target.device, "Recording Printer");
  EXPECT_EQ(printed.target.copies, 1);
  EXPECT_EQ(printed.doc.name, "WBEX01");
  ASSERT_EQ(printed.doc.pages.size(), 1u);

  std::vector<std::string> texts = AllTexts(printed.doc);
  for (const char* expected :
       {"御 見 積 書", "発行日 2026/12/15  14:05", "アサヒナ", "ルミエ", "12345-0012", "E-RA100",
        "0803", "1500", "至急", "部品コード", "BEXMORA品番", "品名", "数量", "単価", "金額",
        "合計金額", "    13,600", "1 / 1"}) {
    EXPECT_GE(IndexOf(texts, expected), 0) << expected;
  }
  // Line 1 before line 2, each with code, goods number, name, quantity, price, amount in order.
  std::ptrdiff_t first = IndexOf(texts, "08880");
  // The iterator arithmetic below needs a found index; with -1 the range would start before the
  // vector.
  ASSERT_GE(first, 0);
  EXPECT_EQ(
      std::vector<std::string>(texts.begin() + first, texts.begin() + first + 6),
      (std::vector<std::string>{"08880", "BX-EO-4L", "エンジンオイル 4L", "3", "4,000", "12,000"}));
  EXPECT_EQ(texts[first - 1], "1");
  EXPECT_GT(IndexOf(texts, "15400"), first);
  EXPECT_GT(IndexOf(texts, "合計金額"), IndexOf(texts, "15400"));
}

TEST_F(EngineTest, LongEstimateRunsOverPagesWithNumbersAndTotalOnTheLast) {
  WorkDb db(dir_, "BEX_1.MDB");
  AddHeader(db, "アサヒナ");
  for (int i = 1; i <= 60; ++i) {
    AddLine(db, i, "C" + std::to_string(i), "G" + std::to_string(i), "品", 1, "100", 100);
  }
  ASSERT_TRUE(PrintWithEngine(DemoTemplate("WBEX01.RPT"), db.path()).ok());
  const Document& doc = printer_.output().printed().at(0).doc;
  // With a single page the checks on repeated headings and on the place of the total would prove
  // nothing.
  ASSERT_GE(doc.pages.size(), 2u);
  int lines_seen = 0;
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    std::vector<std::string> texts;
    for (const PlacedText& t : doc.pages[p].texts) texts.push_back(t.text);
    EXPECT_GE(IndexOf(texts, "御 見 積 書"), 0) << "page " << p + 1;
    EXPECT_GE(IndexOf(texts, "部品コード"), 0) << "page " << p + 1;
    EXPECT_GE(IndexOf(texts, std::to_string(p + 1) + " / " + std::to_string(doc.pages.size())), 0);
    // Compares two truth values, so it fails both when the last page lacks the total and when an
    // earlier page shows it.
    EXPECT_EQ(IndexOf(texts, "合計金額") >= 0, p + 1 == doc.pages.size());
    for (const std::string& t : texts) {
      // Part codes are the texts that start with C here; goods numbers start with G. The counter
      // runs on across pages, so a lost, repeated or misplaced line breaks the sequence C1 to C60.
      if (t.size() > 1 && t[0] == 'C') {
        EXPECT_EQ(t, "C" + std::to_string(++lines_seen));
      }
    }
  }
  EXPECT_EQ(lines_seen, 60);
}

// Calls the PE functions itself because PrintWithEngine takes one database path, and here the two
// tables must come from different files. Maker and part code differ between a and b, so each
// printed text tells which file it was read from.
TEST_F(EngineTest, EachTableReadsTheDatabaseItWasPointedAt) {
  WorkDb a(dir_, "BEX_1.MDB");
  WorkDb b(dir_, "BEX_2.MDB");
  AddHeader(a, "アサヒナ");
  AddHeader(b, "ホクト");
  AddLine(a, 1, "AAAAA", "GA", "品A", 1, "1", 1);
  AddLine(b, 1, "BBBBB", "GB", "品B", 1, "1", 1);

  ASSERT_TRUE(PEOpenEngine().ok());
  auto job = PEOpenPrintJob(DemoTemplate("WBEX01.RPT"));
  ASSERT_TRUE(job.ok()) << job.status().message();
  // Table 0 is the header and table 1 the estimate lines; the calls below rely on that order. A
  // failed count becomes -1 and so cannot pass as 2.
  ASSERT_EQ(PEGetNTables(job.value()).value_or(-1), 2);
  ASSERT_TRUE(PESelectPrinter(job.value(), "", "Recording Printer", "").ok());
  ASSERT_TRUE(PEOutputToPrinter(job.value(), 1).ok());

  // Only the header table pointed anywhere: the print refuses rather than guessing a file.
  ASSERT_TRUE(PESetNthTableLocation(job.value(), 0, MakeTableLocation(a.path())).ok());
  // The refused start does not use up the job: once table 1 is set, the same job prints.
  core::Status unset = PEStartPrintJob(job.value(), true);
  EXPECT_EQ(unset.code(), kErrTableNotSet);
  EXPECT_NE(unset.message().find("WBXMR01"), std::string::npos);
  EXPECT_TRUE(printer_.output().printed().empty());

  ASSERT_TRUE(PESetNthTableLocation(job.value(), 1, MakeTableLocation(b.path())).ok());
  ASSERT_TRUE(PEStartPrintJob(job.value(), true).ok());
  std::vector<std::string> texts = AllTexts(printer_.output().printed().at(0).doc);
  // The maker must come from a and the part code from b. The two -1 checks rule out that rows of
  // both files were mixed.
  EXPECT_GE(IndexOf(texts, "アサヒナ"), 0);
  EXPECT_EQ(IndexOf(texts, "ホクト"), -1);
  EXPECT_GE(IndexOf(texts, "BBBBB"), 0);
  EXPECT_EQ(IndexOf(texts, "AAAAA"), -1);

  // Pointing a table again takes the new file.
  ASSERT_TRUE(PESetNthTableLocation(job.value(), 0, MakeTableLocation(b.path())).ok());
  ASSERT_TRUE(PEStartPrintJob(job.value(), true).ok());
  // This is the third start but the second print, at index 1, because the refused start recorded
  // nothing.
  EXPECT_GE(IndexOf(AllTexts(printer_.output().printed().at(1).doc), "ホクト"), 0);
  EXPECT_TRUE(PEClosePrintJob(job.value()).ok());
}

TEST_F(EngineTest, EveryGoodsListPrintsItsCandidateTable) {
  // The shown texts are in finished form, often a caption with its value: SAIYOU prints as 採用車台
  // 100001 in SHOSN.RPT and as 採用年月 9805 in SHOTB.RPT, though both read SHO_TBLS. Entries such as
  // 車台番号 do not come from the inserted row. For WBEX20.RPT the last entry is the header's total,
  // not the 3,200 of its line.
  struct Case {
    std::string file, table, title;
    std::vector<std::string> columns;
    std::vector<workdb::Value> values;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"SHOSN.RPT",
       "SHO_TBLS",
       "商 品 一 覧",
       {"RECID", "SELFLG", "BXMRBNO", "PTSNAME", "SAIYOU", "BXMRTOKKI1", "BXMRTOKKI3"},
       {1, "**", "BX-W-1", "ワイパー", "100001", "運転席側", "要加工"},
       {"**", "BX-W-1", "ワイパー", "採用車台 100001", "運転席側", "要加工", "車台番号"}},
      {"SHOTB.RPT",
       "SHO_TBLS",
       "商 品 一 覧",
       {"RECID", "BXMRBNO", "SAIYOU", "HAISHI"},
       {1, "BX-W-2", "9805", "0210"},
       {"BX-W-2", "採用年月 9805", "廃止年月 0210", "年式"}},
      {"CHM.RPT",
       "CHM_TBL",
       "ケミカル商品一覧",
       {"RECID", "BXMRBNO", "PTSNAME", "NISUGATA", "NAIYOU", "TEKIYOU"},
       {1, "BX-C-1", "LLC", "缶", "2L", "1,800"},
       {"BX-C-1", "LLC", "缶", "2L", "1,800"}},
      {"BAT.RPT",
       "BAT_TBLS",
       "バッテリー商品一覧",
       {"RECID", "BXMRBNO", "JISKATA", "RLSEL"},
       {1, "BX-B-1", "55B24L", "L"},
       {"BX-B-1", "55B24L", "L"}},
      {"BLV.RPT",
       "BLV_TBLS",
       "バルブ商品一覧",
       {"RECID", "BXMRBNO", "KYUNAME", "BLTWAT", "KUCGNE"},
       {1, "BX-L-1", "ヘッドランプ", "60/55", "H4"},
       {"BX-L-1", "ヘッドランプ", "60/55", "H4"}},
      {"WBEX20.RPT",
       "WBXMR20",
       "純正品番検索一覧",
       {"CID", "JUNBNO", "BXMRBNO", "SURYO", "SUBCALC"},
       {1, "90915-YZZE1", "BX-OF-112", 2, 3200.0},
       {"90915-YZZE1", "BX-OF-112", "2", "3,200", "    13,600"}},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps earlier rows out: two cases fill SHO_TBLS under the same
    // database name.
    ScratchDir dir;
    WorkDb db(dir, "BEX_3.MDB");
    AddHeader(db, "マルオカ");
    db.Insert(c.table, c.columns, c.values);
    core::Status status = PrintWithEngine(DemoTemplate(c.file), db.path());
    ASSERT_TRUE(status.ok()) << c.file << ": " << status.message();
    // The printer is shared by all cases, so the current print is the last one recorded.
    std::vector<std::string> texts = AllTexts(printer_.output().printed().back().doc);
    EXPECT_GE(IndexOf(texts, c.title), 0) << c.file;
    EXPECT_GE(IndexOf(texts, "発行日 2026/12/15  14:05"), 0) << c.file;
    EXPECT_GE(IndexOf(texts, "1 / 1"), 0) << c.file;
    for (const std::string& shown : c.shown) {
      EXPECT_GE(IndexOf(texts, shown), 0) << c.file << ": " << shown;
    }
  }
}

TEST_F(EngineTest, FailuresAreReportedAndNothingPrints) {
  WorkDb db(dir_, "BEX_1.MDB");
  AddHeader(db, "アサヒナ");
  // This template and the next are well formed and fail only against the database, so they expect
  // kErrTableUnreadable and not kErrTemplateInvalid.
  const std::string no_table = dir_.Write(
      "NOTBL.RPT", "table X NO_SUCH_TBL\nsection page-header 5\ntext 0 0 5 5 \"{X.A}\"\n");
  const std::string no_column = dir_.Write(
      "NOCOL.RPT", "table H HED_TBL\nsection page-header 5\ntext 0 0 5 5 \"{H.NO_SUCH}\"\n");
  // The table line names an alias but no table, which already fails as a template error.
  const std::string broken = dir_.Write("BROKEN.RPT", "table H\n");
  struct Case {
    std::string what, template_path, db_path, device;
    int code;
  };
  // The first case looks for WBEX01.RPT in the scratch folder, where none was written. A missing
  // database, table or column shares one code, and so do an empty and an unknown printer name; the
  // message has to tell them apart.
  const std::vector<Case> cases = {
      {"missing template", dir_.File("WBEX01.RPT"), db.path(), "Recording Printer",
       kErrTemplateNotFound},
      {"broken template", broken, db.path(), "Recording Printer", kErrTemplateInvalid},
      {"missing database", DemoTemplate("WBEX01.RPT"), dir_.File("BEX_9.MDB"), "Recording Printer",
       kErrTableUnreadable},
      {"table not in database", no_table, db.path(), "Recording Printer", kErrTableUnreadable},
      {"column not in table", no_column, db.path(), "Recording Printer", kErrTableUnreadable},
      {"no printer selected", DemoTemplate("WBEX01.RPT"), db.path(), "", kErrNoPrinter},
      {"unknown printer", DemoTemplate("WBEX01.RPT"), db.path(), "LBP-9999", kErrNoPrinter},
  };
  for (const Case& c : cases) {
    core::Status status = PrintWithEngine(c.template_path, c.db_path, c.device);
    EXPECT_EQ(status.code(), c.code) << c.what << ": " << status.message();
    EXPECT_FALSE(status.message().empty()) << c.what;
  }
  EXPECT_TRUE(printer_.output().printed().empty());
}

TEST_F(EngineTest, CallsOutOfSequenceAreRefused) {
  WorkDb db(dir_, "BEX_1.MDB");
  EXPECT_EQ(PEOpenPrintJob(DemoTemplate("WBEX01.RPT")).status().code(), kErrEngineNotOpen);
  EXPECT_EQ(PECloseEngine().code(), kErrEngineNotOpen);

  ASSERT_TRUE(PEOpenEngine().ok());
  // Job numbers are positive, so 0 can stand for a failed open.
  const int job = PEOpenPrintJob(DemoTemplate("WBEX01.RPT")).value_or(0);
  ASSERT_GT(job, 0);
  EXPECT_EQ(PEGetNTables(job + 1).status().code(), kErrBadJob);
  // The template has two tables, so 0 and 1 are the valid indexes and 2 is the first one past the
  // end.
  EXPECT_EQ(PESetNthTableLocation(job, 2, MakeTableLocation(db.path())).code(), kErrBadTableIndex);
  EXPECT_EQ(PESetNthTableLocation(job, -1, MakeTableLocation(db.path())).code(), kErrBadTableIndex);
  TableLocation wrong_size = MakeTableLocation(db.path());
  // The record carries its own size, 258 as MakeTableLocation fills it in; a record that claims
  // 256 is refused even though its path is good.
  wrong_size.struct_size = 256;
  EXPECT_EQ(PESetNthTableLocation(job, 0, wrong_size).code(), kErrBadTableLocation);
  EXPECT_EQ(PESetNthTableLocation(job, 0, MakeTableLocation("")).code(), kErrBadTableLocation);
  EXPECT_EQ(PESelectPrinter(job, "", "", "").code(), kErrNoPrinter);
  ASSERT_TRUE(PESelectPrinter(job, "", "Recording Printer", "").ok());
  // Selecting a printer is not enough to start: PEOutputToPrinter must be called too, and zero
  // copies do not count as a destination.
  EXPECT_EQ(PEStartPrintJob(job, true).code(), kErrNoDestination);
  EXPECT_EQ(PEOutputToPrinter(job, 0).code(), kErrNoDestination);

  // Closing the engine closes its jobs: the old number is gone after a new open.
  ASSERT_TRUE(PECloseEngine().ok());
  // While the engine is closed that error comes before any check of the job number; after the new
  // open the same number is reported as a bad job.
  EXPECT_EQ(PEGetNTables(job).status().code(), kErrEngineNotOpen);
  ASSERT_TRUE(PEOpenEngine().ok());
  EXPECT_EQ(PEGetNTables(job).status().code(), kErrBadJob);
  EXPECT_EQ(PEClosePrintJob(job).code(), kErrBadJob);
  EXPECT_TRUE(printer_.output().printed().empty());
}

// The print procedures pass Windows paths of the installation; they reach the files through the
// drive map, names compared without case.
TEST_F(EngineTest, WindowsPathsGoThroughTheDriveMap) {
  // The folder C under the root stands for drive C:. Its mixed-case names differ from the
  // upper-case template path and the lower-case database path used below, so a plain lookup would
  // miss them on a case-sensitive file system.
  std::filesystem::create_directories(dir_.File("C/Bxmr/VornDir"));
  std::filesystem::copy_file(DemoTemplate("WBEX01.RPT"), dir_.File("C/Bxmr/VornDir/WBEX01.RPT"));
  WorkDb db(dir_, "C/Bxmr/VornDir/BEX_1.MDB");
  AddHeader(db, "アサヒナ");
  AddLine(db, 1, "08880", "BX-EO-4L", "エンジンオイル 4L", 1, "4,000", 4000);
  ::setenv("BXMR_ROOT", dir_.File("").c_str(), 1);  // read once, at the engine's first Windows path

  core::Status status =
      PrintWithEngine("C:\\BXMR\\VORNDIR\\WBEX01.RPT", "c:\\bxmr\\vorndir\\bex_1.mdb");
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_GE(IndexOf(AllTexts(printer_.output().printed().at(0).doc), "BX-EO-4L"), 0);
  // A Windows path with no matching file must still end in the ordinary template error.
  EXPECT_EQ(PrintWithEngine("C:\\BXMR\\VORNDIR\\WBEX99.RPT", db.path()).code(),
            kErrTemplateNotFound);
  ::unsetenv("BXMR_ROOT");
}

TEST(TableLocation, PathNulThenBlanksInShiftJis) {
  TableLocation loc = MakeTableLocation("C:\\見積\\BEX_1.MDB");
  EXPECT_EQ(loc.struct_size, 258);
  // Offsets count Shift-JIS bytes, not UTF-8 ones: the two kanji take two bytes each, so the path
  // is 17 bytes long, the NUL is at index 17 and the blanks start at 18.
  const std::string sjis = text::ToSjis("C:\\見積\\BEX_1.MDB");
  EXPECT_EQ(std::string(loc.location.data(), sjis.size()), sjis);
  EXPECT_EQ(loc.location[sjis.size()], '\0');
  EXPECT_TRUE(std::all_of(loc.location.begin() + sjis.size() + 1, loc.location.end(),
                          [](char c) { return c == ' '; }));

  // A path too long for the record keeps 255 bytes and its NUL, never half a character.
  TableLocation cut =
      MakeTableLocation("C:\\" + std::string(200, 'A') +
                        "\\見見見見見見見見見見見見見見見見見見見見見見見見見見見見見見.MDB");
  // The kanji start at byte 204 (3 + 200 + 1). That leaves 51 bytes up to 255, an odd number, so a
  // plain cut at 255 would split a two-byte character; 25 whole ones end at 254.
  auto nul = std::find(cut.location.begin(), cut.location.end(), '\0');
  ASSERT_NE(nul, cut.location.end());
  EXPECT_LE(nul - cut.location.begin(), 255);
  // Half a character at the end would not survive the conversion to UTF-8 and back unchanged.
  EXPECT_EQ(text::ToSjis(text::FromSjis(std::string(cut.location.begin(), nul))),
            std::string(cut.location.begin(), nul));
}

}  // namespace
}  // namespace report
