#include "platform/report/qt_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/report/engine.h"
#include "platform/report/errors.h"
#include "platform/report/layout.h"
#include "tests/platform/report/test_util.h"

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

// A PDF file that takes the first `room` bytes and refuses the rest, as a full disk does.
class FullDiskOutput : public QtOutput {
 public:
  explicit FullDiskOutput(qint64 room) : room_(room) {}

 protected:
  class FullFile : public QFile {
   public:
    FullFile(const QString& name, qint64 room) : QFile(name), room_(room) {}

   protected:
    qint64 writeData(const char* data, qint64 length) override {
      const qint64 n = std::min(length, room_);
      if (n <= 0) return -1;
      room_ -= n;
      return QFile::writeData(data, n);
    }

   private:
    qint64 room_;
  };
  std::unique_ptr<QIODevice> OpenPdfFile(const std::string& path) override {
    auto file = std::make_unique<FullFile>(QString::fromStdString(path), room_);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    return file;
  }

 private:
  qint64 room_;
};

// A PDF that cannot be written whole is told with the print's own message and leaves nothing
// in the folder: no cut file under a finished name, no temporary file. What a print killed half
// way left there (its process gone) is removed by the next print; a running one's is not.
TEST(QtOutput, APdfIsWrittenWholeOrNotAtAll) {
  PdfFolder printed;
  const std::string& folder = printed.folder;
  for (qint64 room : {0, 100, 4000}) {
    SCOPED_TRACE(room);
    SetOutput(std::make_shared<FullDiskOutput>(room));
    core::Status status = printed.Print();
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
  SetOutput(nullptr);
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
  std::unique_ptr<QIODevice> OpenPdfFile(const std::string& path) override {
    std::ofstream(taken_) << "%PDF-1.4 the other program's print";
    return QtOutput::OpenPdfFile(path);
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
