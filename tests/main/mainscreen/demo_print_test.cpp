// The demo estimate printed as the program prints it: a vehicle of the demo catalogue with a few
// lines, through the print procedure and the Qt output into a PDF file of the printer folder,
// read back: every word inside the page and at its font's own width.
// When BXMR_ESTIMATE_PNG names a file, the first page is kept there as an image (the picture in
// the documentation).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/mainscreen/printing.h"
#include "platform/core/clock.h"
#include "platform/report/qt_output.h"
#include "tests/main/mainscreen/screen_fixture.h"
#include "tests/support/pdf_words.h"

namespace mainscreen {
namespace {

// The Qt output, keeping the last document for the page image.
class KeepingQtOutput : public report::Output {
 public:
  core::Status Print(const report::Document& doc, const report::PrintTarget& target) override {
    last = doc;
    return qt.Print(doc, target);
  }
  report::QtOutput qt;
  std::optional<report::Document> last;
};

class DemoPrint : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    std::filesystem::create_directories(At("PRINTER"));
    ::setenv(report::kPrinterDirVariable, At("PRINTER").c_str(), 1);
    output_ = std::make_shared<KeepingQtOutput>();
    report::SetOutput(output_);
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 10;
    t.tm_min = 30;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
    core::SetClock([when] { return when; });
  }
  void TearDown() override {
    core::SetClock(nullptr);
    ::unsetenv(report::kPrinterDirVariable);
    std::filesystem::remove_all(At("PRINTER"));
    ScreenFixture::TearDown();
  }
  std::shared_ptr<KeepingQtOutput> output_;
};

TEST_F(DemoPrint, EstimateOfTheDemoVehicleBecomesAPdf) {
  auto& g = b_->g;
  g.gstrComment = "車検整備";
  g.gstrMkrCode = "TW";
  g.gstrMkrName = "東和自動車";
  g.gstrShaName = "ミライエ";
  g.gstrHaikir = "1300";
  g.gstrYearMonth = "201405";
  Exec(
      "INSERT INTO HED_TBL (RECID, COMMENT, RUIBETU, SHAKATA, MKRNAME, SHANAME, ENGINE, HAIKIR, "
      "NENRYO) VALUES (1, '車検整備', '10234-0011', 'DBA-MRE10', '東和自動車', 'ミライエ', "
      "'1NR', '1300', 'ガソリン')");
  struct Line {
    const char* part;
    const char* goods;
    const char* name;
    int qty;
    const char* price;
    int amount;
  };
  const Line lines[] = {
      {"WB011", "WBT60-01100-A", "ワイパーブレード（運転席）", 1, "1,850", 1850},
      {"WB012", "WBT43-01200-A", "ワイパーブレード（助手席）", 1, "1,650", 1650},
      {"WR011", "WRT60-01100", "ワイパーラバー（運転席）", 2, "720", 1440},
      {"30010", "HLB12-H4000-W", "ヘッドランプバルブ", 2, "2,980", 5960},
  };
  int cid = 0;
  for (const Line& l : lines) {
    ++cid;
    Exec(
        "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, BXMRBNO, PTSNAME, SURYO, TEKIYOU, SUBCALC, "
        "HONFLG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1')",
        {cid, cid, l.part, l.goods, l.name, l.qty, l.price, l.amount});
  }

  PrintEstimateReport(*b_, "4", "10,900");

  EXPECT_TRUE(host_->boxes.empty());
  ASSERT_TRUE(output_->last.has_value());
  const auto pdf = At("PRINTER/WBEX01-001.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  const testsupport::PdfWords words = testsupport::ReadPdfWords(pdf);
  const double margin = 12 * 72 / 25.4;  // the template's, every side
  EXPECT_EQ(words.Outside(margin, margin, margin, margin), std::vector<std::string>{});
  EXPECT_EQ(words.NotAtOwnWidth(), std::vector<std::string>{});
  EXPECT_TRUE(words.Holds("ワイパーブレード（運転席）")) << words.Text();
  if (const char* png = std::getenv("BXMR_ESTIMATE_PNG")) {
    QImage image(827, 1169, QImage::Format_RGB32);  // A4 at 100 dpi
    image.fill(Qt::white);
    report::QtOutput::DrawPage(*output_->last, 0, image);
    EXPECT_TRUE(image.save(png));
  }
}

}  // namespace
}  // namespace mainscreen
