#include "platform/report/qt_output.h"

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
  const std::string killed = folder + "/WBEX01-001.pdf.tmp" + std::to_string(gone);
  const std::string running = folder + "/WBEX01-009.pdf.tmp1";
  for (const std::string& left : {killed, running}) std::ofstream(left) << "%PDF-1.4 cut";
  ASSERT_TRUE(printed.Print().ok());
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_TRUE(std::filesystem::exists(running));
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

// Every template printed to a PDF with the demo catalogue's longest texts in its fields, and a
// second row with longer ones still: every word lies inside the page less the template's
// margins, none runs into its neighbour, and every text prints whole (one wider than its box
// drawn narrower).
TEST(QtOutput, EveryTemplatePrintsItsTextsWholeInsideThePage) {
  using testsupport::LongestDemoText;
  const std::map<std::string, std::string> longest = {
      {"PTSNAME", LongestDemoText("pcdnm", "PTSNAME")},
      {"KYUNAME", LongestDemoText("blv_01", "KYUNAME")},
      {"YOUTO", LongestDemoText("blv_01", "YOUTO")},
      {"MKRNAME", LongestDemoText("mkrnm", "MKRNAME")},
      {"SHANAME", LongestDemoText("crshn", "SHANAME")},
      {"JUNBNO", LongestDemoText("cross", "JUNBNO")},
      {"BNOTE", LongestDemoText("bat_10", "DESCRIPTION")},
      {"TOKKI", LongestDemoText("bat_01", "TOKKI")},
      {"BXMRTOKKI1", LongestDemoText("tkext", "TEXT2")},
      {"SHAKATA", LongestDemoText("rubet", "SHAKATA")},
  };
  const std::string longer = "・左右セット";
  for (const char* file :
       {"WBEX01.RPT", "SHOSN.RPT", "SHOTB.RPT", "CHM.RPT", "BAT.RPT", "BLV.RPT", "WBEX20.RPT"}) {
    SCOPED_TRACE(file);
    auto tmpl = LoadTemplate(report_test::DemoTemplate(file));
    ASSERT_TRUE(tmpl.ok()) << tmpl.status().message();
    // The columns each table prints, then one row of them (the detail table two).
    std::map<std::string, std::set<std::string>> columns;
    for (const TableRef& table : tmpl.value().tables) {
      columns[table.alias].insert(table.order.begin(), table.order.end());
    }
    for (const Section& section : tmpl.value().sections) {
      for (const TextItem& text : section.texts) {
        for (const Piece& piece : text.content) {
          if (piece.kind == Piece::Kind::kField) columns[piece.alias].insert(piece.column);
        }
      }
    }
    ScratchDir dir;
    WorkDb db(dir, "BEX_1.MDB");
    std::vector<std::string> whole;
    for (const TableRef& table : tmpl.value().tables) {
      const std::vector<std::string> names(columns[table.alias].begin(),
                                           columns[table.alias].end());
      const int rows = table.alias == tmpl.value().detail_alias ? 2 : 1;
      for (int row = 1; row <= rows; ++row) {
        std::vector<workdb::Value> values;
        for (const std::string& column : names) {
          auto it = longest.find(column);
          std::string value = it == longest.end() ? std::to_string(row) : it->second;
          if (it != longest.end() && row == 2) value += longer;
          if (it != longest.end()) whole.push_back(value);
          values.emplace_back(value);
        }
        db.Insert(table.name, names, values);
      }
    }
    const std::string folder = dir.File("printed");
    ScopedEnv env(kPrinterDirVariable, folder);
    SetOutput(nullptr);
    core::Status status =
        report_test::PrintWithEngine(report_test::DemoTemplate(file), db.path(), "PDF");
    ASSERT_TRUE(status.ok()) << status.message();
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    const testsupport::PdfWords pdf =
        testsupport::ReadPdfWords(std::filesystem::directory_iterator(folder)->path().string());
    ASSERT_FALSE(pdf.words.empty());
    const double pt = 72 / 25.4;
    const Template& t = tmpl.value();
    EXPECT_EQ(pdf.Outside(t.margin_top * pt, t.margin_right * pt, t.margin_bottom * pt,
                          t.margin_left * pt),
              std::vector<std::string>{});
    EXPECT_EQ(pdf.Overlapping(), std::vector<std::string>{});
    for (const std::string& text : whole) EXPECT_TRUE(pdf.Holds(text)) << text;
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
