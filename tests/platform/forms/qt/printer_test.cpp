// The Qt renderer's printer into the printer folder (BXMR_PRINTER_DIR), read back from the PDF:
// every line inside the printable area of the page, a PDF written whole or not at all, and never
// through a link that another user of the folder planted there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/platform/forms/qt/qt_env.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/local_time.h"
#include "tests/support/pdf_words.h"
#include "tests/support/scratch_dir.h"

namespace forms_qt {
namespace {

// The margins the printer keeps from the edges of the paper, in points: a quarter inch at top
// and bottom, 14 points (5 mm) at the sides.
constexpr double kMargin = 18;
constexpr double kSide = 14;

class PrinterToPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    app_ = std::make_unique<forms::Application>(std::make_unique<QtBackend>());
    const core::TimePoint when = testsupport::LocalTime(2026, 12, 16, 22, 9);
    core::SetClock([when] { return when; });
    std::filesystem::create_directories(folder_);
    ::setenv("BXMR_PRINTER_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BXMR_PRINTER_DIR");
    core::SetClock({});
    app_.reset();
  }
  // The name of the n-th print of the fixed time.
  std::string Named(int n) const {
    char name[64];
    std::snprintf(name, sizeof name, "/print-20261216-220900-%03d.pdf", n);
    return folder_ + name;
  }
  core::Status PrintLines(const std::vector<std::string>& lines) {
    forms::Printer& p = app_->Printer();
    p.SetFontName("ＭＳ ゴシック");
    p.SetFontSize(11);
    for (const std::string& line : lines) {
      core::Status s = p.Print(line);
      if (!s.ok()) return s;
    }
    return p.EndDoc();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchDir dir_;
  const std::string folder_ = dir_.File("printed");
  std::unique_ptr<forms::Application> app_;
};

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The widest lines the screens print (the date and time behind 87 blanks, the list's rule of 51
// "―") and a line wider than any page: every word lies inside the page less its margins at its
// font's own width; the screens' lines print whole, the time of the date line too, and the line
// too wide for the page is cut after the last character that fits.
TEST_F(PrinterToPdf, EveryLineStaysInsideThePrintableAreaAtItsOwnWidth) {
  const std::string date_line = std::string(87, ' ') + "26/12/16  22:09";
  const std::string rule = Repeat("―", 51);
  const std::string too_wide = Repeat("ヘッドランプバルブ", 12);
  ASSERT_TRUE(PrintLines({date_line, rule, "  検索部番結果：90981-20010", too_wide}).ok());
  const testsupport::PdfWords pdf = testsupport::ReadPdfWords(Named(1));
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_NEAR(pdf.pages[0].width, 595, 1);
  EXPECT_EQ(pdf.Outside(kMargin, kSide, kMargin, kSide), std::vector<std::string>{});
  EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
  for (const std::string& whole : {std::string("26/12/16"), std::string("22:09"), rule}) {
    EXPECT_TRUE(pdf.Holds(whole)) << whole << " in " << pdf.Text();
  }
  ASSERT_FALSE(pdf.words.empty());
  const testsupport::PdfWord& cut = pdf.words.back();
  EXPECT_EQ(too_wide.compare(0, cut.text.size(), cut.text), 0) << cut.text;
  // One more character (an em of 11 points) would leave the printable area.
  EXPECT_GT(cut.x_max + 11, pdf.pages[0].width - kSide) << cut.text;
}

// A link planted where the print's temporary file or the print itself would go (the time of the
// print and the process id are no secret) is neither written through nor replaced: the print
// takes its own name or the next one, the link stays, the file it points at is untouched. A print
// whose writes are refused fails and leaves nothing behind.
TEST_F(PrinterToPdf, APdfIsWrittenWholeAndNeverThroughALink) {
  const std::string victim = dir_.Write("victim", "the clerk's own file");
  struct Case {
    std::string planted;  // a link to the victim's file
    std::string printed;  // where the print goes
  };
  const Case cases[] = {
      {Named(1) + ".tmp" + std::to_string(::getpid()), Named(1)},
      {Named(2), Named(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    std::filesystem::create_symlink(victim, c.planted);
    ASSERT_TRUE(PrintLines({"見積書"}).ok());
    EXPECT_EQ(dir_.Read("victim"), "the clerk's own file");
    EXPECT_TRUE(std::filesystem::is_symlink(c.planted));
    ASSERT_TRUE(std::filesystem::is_regular_file(c.printed));
    EXPECT_TRUE(testsupport::ReadPdfWords(c.printed).Holds("見積書"));
  }

  const std::vector<std::string> before = Names();
  core::Status refused;
  {
    testsupport::FileSizeLimit full_disk(100);
    refused = PrintLines({"見積書"});
  }
  EXPECT_EQ(refused.code(), forms::kErrPrinter);
  EXPECT_NE(refused.message().find(Named(4)), std::string::npos) << refused.message();
  EXPECT_EQ(Names(), before);
}

}  // namespace
}  // namespace forms_qt
