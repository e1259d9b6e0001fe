#include "platform/report/qt_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGui/QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/report/engine.h"
#include "platform/report/errors.h"
#include "platform/report/layout.h"
#include "platform/report/report_template.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "tests/platform/report/test_util.h"
#include "tests/support/demo_catalogue.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/pdf_words.h"

namespace report {
namespace {

using report_test::ScratchDir;
using report_test::WorkDb;

void FillEstimate(WorkDb& db) {
  db.Insert("HED_TBL",
            {"RECID", "COMMENT", "MKRNAME", "SHANAME", "RUIBETU", "SHAKATA", "ENGINE", "HAIKIR",
             "NENRYO", "PYYMM", "VINCODE", "PDATE", "PTIME", "TLCALC"},
            {1, "車検整備", "アサヒナ", "ルミエ", "12345-0012", "E-RA100", "3R-FE", "1500",
             "ガソリン", "0803", "       ", "2026/12/15", "14:05", "    19,880"});
  struct Line {
    const char* code;
    const char* goods;
    const char* name;
    int qty;
    const char* price;
    double amount;
  };
  const Line lines[] = {
      {"08880", "BX-EO-4L", "エンジンオイル 4L", 1, "4,000", 4000},
      {"15400", "BX-OF-112", "オイルフィルター", 1, "1,600", 1600},
      {"85214", "BX-WB-500", "ワイパーブレード 500mm", 2, "1,340", 2680},
      {"28800", "BX-55B24L", "バッテリー 55B24L", 1, "11,600", 11600},
  };
  int cid = 0;
  for (const Line& l : lines) {
    ++cid;
    db.Insert(
        "WBXMR01",
        {"CID", "DSPCID", "PARTSNO", "BXMRBNO", "PTSNAME", "SURYO", "TEKIYOU", "SUBCALC", "HONFLG"},
        {cid, cid, l.code, l.goods, l.name, l.qty, l.price, l.amount, "1"});
  }
}

// Sets an environment variable for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_.empty()) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, old_.c_str(), 1);
    }
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(QtOutput, EstimateBecomesNumberedPdfFilesInThePrinterFolder) {
  ScratchDir dir;
  WorkDb db(dir, "BEX_1.MDB");
  FillEstimate(db);
  ScopedEnv env(kPrinterDirVariable, dir.File("printed"));
  SetOutput(nullptr);  // the Qt output

  for (const char* expected : {"WBEX01-001.pdf", "WBEX01-002.pdf"}) {
    core::Status status =
        report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"), db.path(), "PDF");
    ASSERT_TRUE(status.ok()) << status.message();
    const std::string pdf = dir.File("printed/") + expected;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_GT(std::filesystem::file_size(pdf), 2000u);
  }
}

TEST(QtOutput, LongEstimateGivesOnePdfPagePerPage) {
  ScratchDir dir;
  WorkDb db(dir, "BEX_1.MDB");
  FillEstimate(db);
  for (int cid = 5; cid <= 90; ++cid) {
    db.Insert("WBXMR01", {"CID", "DSPCID", "PARTSNO", "SUBCALC"}, {cid, cid, "P", 1.0});
  }
  std::size_t pages = 0;
  {
    report_test::RecordingPrinter recorder;
    ASSERT_TRUE(
        report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"), db.path()).ok());
    pages = recorder.output().printed().at(0).doc.pages.size();
  }
  ASSERT_GE(pages, 2u);
  ScopedEnv env(kPrinterDirVariable, dir.File("printed"));
  SetOutput(nullptr);
  ASSERT_TRUE(
      report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"), db.path(), "PDF").ok());
  std::ifstream in(dir.File("printed/WBEX01-001.pdf"), std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t count = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++count;
  }
  EXPECT_EQ(count, pages);
}

// An estimate in a work database, and the printer folder set to an empty folder of its own.
struct PdfFolder {
  PdfFolder() {
    FillEstimate(db);
    std::filesystem::create_directories(folder);
  }
  core::Status Print() {
    return report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"), db.path(), "PDF");
  }

  ScratchDir dir;
  WorkDb db{dir, "BEX_1.MDB"};
  const std::string folder = dir.File("printed");
  ScopedEnv env{kPrinterDirVariable, folder};
};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PDF that cannot be written whole is told with the print's own message and leaves nothing
// in the folder: no cut file under a finished name, no temporary file. What a print killed half
// way left there (its process gone) is removed by the next print; a running one's is not.
TEST(QtOutput, APdfIsWrittenWholeOrNotAtAll) {
  PdfFolder printed;
  const std::string& folder = printed.folder;
  SetOutput(nullptr);
  for (rlim_t room : {0, 100, 4000}) {
    SCOPED_TRACE(room);
    core::Status status;
    {
      testsupport::FileSizeLimit full_disk(room);
      status = printed.Print();
    }
    EXPECT_EQ(status.code(), kErrPrintFailed);
    EXPECT_EQ(status.message(), "PDFファイルを書けません: " + folder + "/WBEX01-001.pdf");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }

  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // A killed print's file goes, also one whose process id is this program's own (a reboot or a
  // fresh container repeats ids); one that a print of another machine sharing the folder holds
  // stays, though its id names no process here.
  const std::string killed = folder + "/WBEX01-001.pdf.tmp" + std::to_string(gone);
  const std::string killed_as_mine = folder + "/WBEX01-003.pdf.tmp" + std::to_string(::getpid());
  const std::string written = folder + "/WBEX01-009.pdf.tmp" + std::to_string(gone);
  for (const std::string& left : {killed, killed_as_mine, written}) {
    std::ofstream(left) << "%PDF-1.4 cut";
  }
  const int writer = ::open(written.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
  ASSERT_TRUE(printed.Print().ok());
  ::close(writer);
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_FALSE(std::filesystem::exists(killed_as_mine));
  EXPECT_TRUE(std::filesystem::exists(written));
  EXPECT_NE(Contents(folder + "/WBEX01-001.pdf").find("%%EOF"), std::string::npos);
}

// Another program's print that takes the same number while this one is written.
class RacedOutput : public QtOutput {
 public:
  explicit RacedOutput(std::string taken) : taken_(std::move(taken)) {}

 protected:
  core::NumberedWrite PlacePdf(std::string_view pdf,
                               const std::function<std::string(int)>& name_of) override {
    int asked = 0;
    return QtOutput::PlacePdf(pdf, [&](int n) {
      // Found free by this print, then taken by the other program.
      if (n == 1 && ++asked == 2) std::ofstream(taken_) << "%PDF-1.4 the other program's print";
      return name_of(n);
    });
  }

 private:
  std::string taken_;
};

// Two programs printing at the same moment each keep their PDF: the one that finds its number
// taken when it has written its file takes the next one.
TEST(QtOutput, APrintWhoseNumberIsTakenMeanwhileTakesTheNext) {
  PdfFolder printed;
  const std::string first = printed.folder + "/WBEX01-001.pdf";
  SetOutput(std::make_shared<RacedOutput>(first));
  ASSERT_TRUE(printed.Print().ok());
  SetOutput(nullptr);
  EXPECT_EQ(Contents(first), "%PDF-1.4 the other program's print");
  EXPECT_NE(Contents(printed.folder + "/WBEX01-002.pdf").find("%%EOF"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(printed.folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"WBEX01-001.pdf", "WBEX01-002.pdf"}));
}

// A link that another user of the printer folder planted under the name of this print's
// temporary file (its process id is no secret) is not written through: the print goes under its
// name and the file the link points at stays as it was.
TEST(QtOutput, APrintIsNotWrittenThroughALinkInThePrinterFolder) {
  PdfFolder printed;
  SetOutput(nullptr);
  const std::string victim = printed.dir.Write("victim", "the clerk's own file");
  const std::string planted = printed.folder + "/WBEX01-001.pdf.tmp" + std::to_string(::getpid());
  std::filesystem::create_symlink(victim, planted);
  ASSERT_TRUE(printed.Print().ok());
  EXPECT_EQ(Contents(victim), "the clerk's own file");
  EXPECT_TRUE(std::filesystem::is_symlink(planted));
  EXPECT_NE(Contents(printed.folder + "/WBEX01-001.pdf").find("%%EOF"), std::string::npos);
}

// `text` padded with blanks to `width` Shift-JIS bytes, as a fixed-width catalogue field holds it.
std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t len = text::SjisLen(text);
  return len >= width ? text : text + std::string(width - len, ' ');
}

// The longest value of every field the templates print, as the program writes it from the demo
// installation's data (fixed-width catalogue fields with their trailing blanks, prices right in
// ten characters). Keyed by table and column; a table of "" stands for any table.
std::map<std::pair<std::string, std::string>, std::string> LongestValues() {
  using testsupport::LongestDemoText;
  const std::string part_name = Padded(LongestDemoText("pcdnm", "PTSNAME"), 40);
  // The longest display form of a goods number: 12 characters in groups of 5, 5 and 2.
  const std::string goods_no = "85212-10030-01";
  return {
      {{"", "SELFLG"}, "1"},
      {{"", "PARTSNO"}, "AB12340"},  // the part-code box takes 7 characters
      {{"", "BXMRBNO"}, goods_no},
      {{"", "PTSNAME"}, part_name},
      {{"HED_TBL", "PDATE"}, "2026/12/15"},
      {{"HED_TBL", "PTIME"}, "14:05"},
      {{"HED_TBL", "MKRNAME"}, LongestDemoText("mkrnm", "MKRNAME")},
      {{"HED_TBL", "SHANAME"}, LongestDemoText("crshn", "SHANAME")},
      {{"HED_TBL", "COMMENT"}, "車検整備のお見積り。"},  // the comment box takes 10 characters
      {{"HED_TBL", "RUIBETU"}, "10235-0021"},
      {{"HED_TBL", "SHAKATA"}, Padded(LongestDemoText("rubet", "SHAKATA"), 18)},
      {{"HED_TBL", "ENGINE"}, Padded(LongestDemoText("rubet", "ENGINE"), 8)},
      {{"HED_TBL", "HAIKIR"}, LongestDemoText("rubet", "HAIKIR")},
      {{"HED_TBL", "NENRYO"}, LongestDemoText("rubet", "NENRYO")},
      {{"HED_TBL", "VINCODE"}, LongestDemoText("rubet", "VINFROM")},
      {{"HED_TBL", "PYYMM"}, "1204"},
      {{"HED_TBL", "TLCALC"}, "15,784,200"},  // cut to its last ten characters
      // The estimate: 9,999 of the dearest goods (15,800 yen) on one of 150 lines.
      {{"WBXMR01", "DSPCID"}, "150"},
      {{"WBXMR01", "SURYO"}, "9999"},
      {{"WBXMR01", "TEKIYOU"}, "    15,800"},
      {{"WBXMR01", "SUBCALC"}, "157984200"},
      // The genuine list: quantities of four digits and a point, the cross-reference's names.
      {{"WBXMR20", "CID"}, "150"},
      {{"WBXMR20", "MKRNAME"}, LongestDemoText("mkrnm", "MKRNAME")},
      {{"WBXMR20", "JUNBNO"}, Padded(LongestDemoText("cross", "JUNBNO"), 17)},
      {{"WBXMR20", "PTSNAME"}, Padded(LongestDemoText("cross", "PTSNAME"), 40)},
      {{"WBXMR20", "KAZU"}, "10"},
      {{"WBXMR20", "SURYO"}, "99.99"},
      {{"WBXMR20", "TEKIYOU"}, "    12,800"},
      {{"WBXMR20", "SUBCALC"}, "127987200"},
      // Other goods: the fuel from the vehicles' records (the goods records leave it blank).
      {{"SHO_TBLS", "JUNBNO"}, Padded(LongestDemoText("syotb", "JUNBNO"), 17)},
      {{"SHO_TBLS", "SHAKATA"}, Padded(LongestDemoText("syotb", "SHAKATA"), 18)},
      {{"SHO_TBLS", "ENGINE"}, Padded(LongestDemoText("syotb", "ENGINE"), 8)},
      {{"SHO_TBLS", "HAIKIR"}, Padded(LongestDemoText("syotb", "HAIKIR"), 8)},
      {{"SHO_TBLS", "NENRYO"}, Padded(LongestDemoText("rubet", "NENRYO"), 8)},
      {{"SHO_TBLS", "USESRY"}, "01"},
      {{"SHO_TBLS", "TEKIYOU"}, "6,800"},
      {{"SHO_TBLS", "SAIYOU"}, LongestDemoText("rubet", "VINFROM")},
      {{"SHO_TBLS", "HAISHI"}, LongestDemoText("rubet", "VINTO")},
      {{"SHO_TBLS", "BXMRTOKKI1"}, LongestDemoText("tkext", "TEXT2")},
      {{"SHO_TBLS", "BXMRTOKKI2"}, LongestDemoText("tkext", "TEXT2")},
      {{"SHO_TBLS", "BXMRTOKKI3"}, LongestDemoText("tkext", "TEXT2")},
      {{"CHM_TBL", "MKRNAME"}, Padded(LongestDemoText("chm_01", "MKRNAME"), 20)},
      {{"CHM_TBL", "NISUGATA"}, Padded(LongestDemoText("chm_01", "NISUGATA"), 20)},
      {{"CHM_TBL", "NAIYOU"}, Padded(LongestDemoText("chm_01", "NAIYOU"), 20)},
      {{"CHM_TBL", "KONTANI"}, Padded(LongestDemoText("chm_01", "KONTANI"), 4)},
      {{"CHM_TBL", "JUNBNO"}, Padded(LongestDemoText("chm_01", "JUNBNO"), 20)},
      {{"CHM_TBL", "TEKIYOU"}, "    15,800"},
      {{"CHM_TBL", "TOKKI"}, Padded(LongestDemoText("chm_01", "TOKKI"), 60)},
      {{"BAT_TBLS", "JISKATA"}, Padded(LongestDemoText("bat_01", "JISKATA"), 8)},
      {{"BAT_TBLS", "RLSEL"}, "左"},
      // The remark the program gives a battery with bolt-and-nut terminals.
      {{"BAT_TBLS", "BNOTE"}, "ﾎﾞﾙﾄ･ﾅｯﾄ式端子ﾊﾞｯﾃﾘｰです。ﾃｰﾊﾟｰ端子ﾊﾞｯﾃﾘｰ車には適合しません。"},
      {{"BAT_TBLS", "JUNBNO"}, Padded(LongestDemoText("blv_02", "JUNBNO"), 17)},
      {{"BAT_TBLS", "TEKIYOU"}, "    12,800"},
      {{"BAT_TBLS", "TOKKI"}, Padded(LongestDemoText("bat_01", "TOKKI"), 60)},
      {{"BLV_TBLS", "KYUNAME"}, Padded(LongestDemoText("blv_01", "KYUNAME"), 20)},
      {{"BLV_TBLS", "YOUTO"}, Padded(LongestDemoText("blv_01", "YOUTO"), 30)},
      {{"BLV_TBLS", "BLTWAT"}, "12V-60/55W"},
      {{"BLV_TBLS", "KUCGNE"}, Padded(LongestDemoText("blv_01", "KUCGNAME"), 30)},
      {{"BLV_TBLS", "KOUSHOKU"}, Padded(LongestDemoText("blv_01", "KOUSHOKU"), 10)},
      {{"BLV_TBLS", "ILSTNO"}, "07"},
      {{"BLV_TBLS", "JUNBNO"}, Padded(LongestDemoText("blv_02", "JUNBNO"), 17)},
      {{"BLV_TBLS", "TEKIYOU"}, "     3,200"},
      {{"BLV_TBLS", "BTOKKI"}, Padded(LongestDemoText("blv_01", "TOKKI"), 60)},
  };
}

// Prints the template on the rows of the database into an empty printer folder of `dir` and
// reads the one PDF back.
testsupport::PdfWords PrintedPdf(const ScratchDir& dir, const std::string& template_path,
                                 const std::string& db_path) {
  const std::string folder = dir.File("printed");
  ScopedEnv env(kPrinterDirVariable, folder);
  SetOutput(nullptr);
  const core::Status status = report_test::PrintWithEngine(template_path, db_path, "PDF");
  EXPECT_TRUE(status.ok()) << status.message();
  std::vector<std::string> printed;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    printed.push_back(e.path().string());
  }
  if (printed.size() != 1) {
    ADD_FAILURE() << printed.size() << " PDF files printed";
    return {};
  }
  return testsupport::ReadPdfWords(printed[0]);
}

// Every template printed to a PDF with the longest value the demo installation gives each of its
// fields: every word lies inside the page less the template's margins, none runs into its
// neighbour, every value prints whole, and every word at its font's own width, never squeezed.
TEST(QtOutput, EveryTemplatePrintsItsFieldsWholeAtTheirOwnWidthInsideThePage) {
  const auto longest = LongestValues();
  for (const char* file :
       {"WBEX01.RPT", "SHOSN.RPT", "SHOTB.RPT", "CHM.RPT", "BAT.RPT", "BLV.RPT", "WBEX20.RPT"}) {
    SCOPED_TRACE(file);
    auto tmpl = LoadTemplate(report_test::DemoTemplate(file));
    ASSERT_TRUE(tmpl.ok()) << tmpl.status().message();
    const Template& t = tmpl.value();
    // The columns each table prints, then one row of them, each at its longest.
    std::map<std::string, std::set<std::string>> columns;
    for (const Section& section : t.sections) {
      for (const TextItem& text : section.texts) {
        for (const Piece& piece : text.content) {
          if (piece.kind == Piece::Kind::kField) columns[piece.alias].insert(piece.column);
        }
      }
    }
    ScratchDir dir;
    WorkDb db(dir, "BEX_1.MDB");
    std::vector<std::string> whole;
    for (const TableRef& table : t.tables) {
      std::vector<std::string> names;
      std::vector<workdb::Value> values;
      for (const std::string& column : columns[table.alias]) {
        auto it = longest.find({table.name, column});
        if (it == longest.end()) it = longest.find({"", column});
        if (it == longest.end()) {
          ADD_FAILURE() << "no longest value for " << table.name << "." << column;
          continue;
        }
        names.push_back(column);
        values.emplace_back(it->second);
        const std::string shown = column == "SUBCALC"
                                      ? text::vb::Format(text::vb::Val(it->second), "#,##0")
                                      : text::vb::Trim(it->second);
        // Read back word by word: pdftotext parts a text at its blanks.
        for (std::size_t from = 0; from < shown.size();) {
          std::size_t to = std::min(shown.find(' ', from), shown.size());
          if (to > from) whole.push_back(shown.substr(from, to - from));
          from = to + 1;
        }
      }
      for (const std::string& order : table.order) {
        if (!columns[table.alias].contains(order)) {
          names.push_back(order);
          values.emplace_back(1);
        }
      }
      db.Insert(table.name, names, values);
    }
    const testsupport::PdfWords pdf = PrintedPdf(dir, report_test::DemoTemplate(file), db.path());
    ASSERT_FALSE(pdf.words.empty());
    const double pt = 72 / 25.4;
    EXPECT_EQ(pdf.Outside(t.margin_top * pt, t.margin_right * pt, t.margin_bottom * pt,
                          t.margin_left * pt),
              std::vector<std::string>{});
    EXPECT_EQ(pdf.Overlapping(), std::vector<std::string>{});
    EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
    for (const std::string& text : whole) EXPECT_TRUE(pdf.Holds(text)) << text;
  }
}

// A text wider than its box prints at its font's own width as far as it fits and is cut there,
// after a whole character: never squeezed, never into its neighbour. The blanks that pad a
// field to its catalogue width take no room.
TEST(QtOutput, ATextTooWideForItsBoxIsCutAfterTheLastCharacterThatFits) {
  struct Case {
    const char* align;
    const char* column;
    std::string value;
    std::string shown;  // whole, or "" for cut
  };
  const Case cases[] = {
      {"left", "COMMENT", "ヘッドランプバルブ（ロービーム）", ""},
      {"right", "SHANAME", "ﾊﾛｹﾞﾝH4ﾊﾞﾙﾌﾞ（ﾛｰﾋﾞｰﾑ）ヘッドランプ用", ""},
      {"center", "MKRNAME", "12V-60/55Wハロゲンバルブ", ""},
      {"left", "SHAKATA", Padded("PGJ19-2", 30), "PGJ19-2"},
      {"right", "TLCALC", "     3,200", "3,200"},
  };
  constexpr double kBox = 25;  // mm
  std::string rpt =
      "report \"cut\"\npage A4 portrait\nmargins 10 10 10 10\nfont \"IPAGothic\" 10\n"
      "table HED HED_TBL\nsection page-header 60\n";
  std::vector<std::string> columns = {"RECID"};
  std::vector<workdb::Value> values = {1};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    rpt += "text 20 " + std::to_string(10 * i) + " " + std::to_string(kBox) + " 5 " +
           cases[i].align + " \"{HED." + cases[i].column + "}\"\n";
    columns.push_back(cases[i].column);
    values.emplace_back(cases[i].value);
  }
  ScratchDir dir;
  WorkDb db(dir, "BEX_1.MDB");
  db.Insert("HED_TBL", columns, values);
  const testsupport::PdfWords pdf = PrintedPdf(dir, dir.Write("CUT.RPT", rpt), db.path());
  ASSERT_EQ(pdf.words.size(), std::size(cases)) << pdf.Text();
  EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
  const double pt = 72 / 25.4;
  const double left = 30 * pt, right = (30 + kBox) * pt;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.value);
    const testsupport::PdfWord& w = pdf.words[i];
    EXPECT_GE(w.x_min, left - 0.1);
    EXPECT_LE(w.x_max, right + 0.1);
    if (!c.shown.empty()) {
      EXPECT_EQ(w.text, c.shown);
      continue;
    }
    // The beginning of the text, up to a character boundary; the next character would not fit.
    ASSERT_LT(w.text.size(), c.value.size());
    EXPECT_EQ(c.value.compare(0, w.text.size(), w.text), 0) << w.text;
    std::size_t next = w.text.size() + 1;
    while (next < c.value.size() && (c.value[next] & 0xC0) == 0x80) ++next;
    const double em = (w.y_max - w.y_min) / pdf.box_em;
    const std::string next_char = c.value.substr(w.text.size(), next - w.text.size());
    const double next_width = em * static_cast<double>(text::SjisLen(next_char)) / 2;
    EXPECT_GT(w.x_max - w.x_min + next_width, right - left) << w.text;
  }
}

TEST(QtOutput, UnknownSystemPrinterIsReported) {
  ScratchDir dir;
  WorkDb db(dir, "BEX_1.MDB");
  FillEstimate(db);
  ::unsetenv(kPrinterDirVariable);
  SetOutput(nullptr);
  core::Status status = report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"),
                                                     db.path(), "No Such Printer 42");
  EXPECT_EQ(status.code(), kErrNoPrinter) << status.message();
}

// Draws the first page of the demo estimate into an image, as it goes onto paper. When
// BXMR_REPORT_PNG names a file the page is kept there (the picture in the documentation).
TEST(QtOutput, PageImageShowsInkWhereTheTemplatePutsText) {
  ScratchDir dir;
  WorkDb db(dir, "BEX_1.MDB");
  FillEstimate(db);
  report_test::RecordingPrinter recorder;
  ASSERT_TRUE(
      report_test::PrintWithEngine(report_test::DemoTemplate("WBEX01.RPT"), db.path()).ok());
  const Document& doc = recorder.output().printed().at(0).doc;

  QtOutput qt;                                    // makes sure a Qt application object exists
  QImage image(827, 1169, QImage::Format_RGB32);  // A4 at 100 dpi
  image.fill(Qt::white);
  QtOutput::DrawPage(doc, 0, image);
  if (const char* png = std::getenv("BXMR_REPORT_PNG")) image.save(png);

  auto ink_in = [&](double x_mm, double y_mm, double w_mm, double h_mm) {
    int dark = 0;
    for (int y = static_cast<int>(y_mm / 297 * 1169); y < (y_mm + h_mm) / 297 * 1169; ++y) {
      for (int x = static_cast<int>(x_mm / 210 * 827); x < (x_mm + w_mm) / 210 * 827; ++x) {
        if (qGray(image.pixel(x, y)) < 128) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(ink_in(60, 12, 90, 10), 50) << "the title";
  EXPECT_GT(ink_in(12, 68, 60, 24), 50) << "the first lines";
  EXPECT_EQ(ink_in(12, 150, 186, 100), 0) << "nothing below the last line and the totals";
}

}  // namespace
}  // namespace report
