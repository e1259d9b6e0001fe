// The printed lists of the alternative-part screen and the part-code dialog on the Qt renderer,
// into the printer folder, read back from the PDF: with the demo catalogue's longest part name
// every line stays inside the printable area of the page and prints whole at its font's own
// width, the date line's time and the rules too.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "main/replacement/fwbxmr14.h"
#include "main/replacement/fwbxmr40.h"
#include "platform/core/clock.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/replacement/fixture.h"
#include "tests/platform/bxmr32/disc_files.h"
#include "tests/platform/forms/qt/qt_env.h"
#include "tests/support/demo_catalogue.h"
#include "tests/support/local_time.h"
#include "tests/support/pdf_words.h"

namespace replacement {
namespace {

// The margins the printer keeps from the edges of the paper, in points: a quarter inch at top
// and bottom, 14 points (5 mm) at the sides.
constexpr double kMargin = 18;
constexpr double kSide = 14;

class ListsOnPaper : public ReplacementFixture {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    ReplacementFixture::SetUp();
    const core::TimePoint when = testsupport::LocalTime(2026, 12, 16, 22, 9);
    core::SetClock([when] { return when; });
    folder_ = tmp_.At("printed");
    ::setenv("BXMR_PRINTER_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BXMR_PRINTER_DIR");
    core::SetClock({});
    ReplacementFixture::TearDown();
  }
  std::unique_ptr<forms::Backend> MakeBackend() override {
    return std::make_unique<forms_qt::QtBackend>();
  }
  // The one PDF printed, read back; its words inside the page less the margins, none running
  // into another, the date line and `whole` printed whole.
  void ExpectPrintedInside(const std::vector<std::string>& whole) {
    const QStringList pdfs = QDir(QString::fromStdString(folder_)).entryList({"*.pdf"});
    ASSERT_EQ(pdfs.size(), 1);
    const testsupport::PdfWords pdf =
        testsupport::ReadPdfWords(folder_ + "/" + pdfs[0].toStdString());
    EXPECT_EQ(pdf.Outside(kMargin, kSide, kMargin, kSide), std::vector<std::string>{});
    EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
    EXPECT_EQ(pdf.Overlapping(), std::vector<std::string>{});
    EXPECT_TRUE(pdf.Holds("26/12/16"));
    EXPECT_TRUE(pdf.Holds("22:09"));
    for (const std::string& text : whole) EXPECT_TRUE(pdf.Holds(text)) << text;
  }
  std::string folder_;
};

TEST_F(ListsOnPaper, TheAlternativePartsList) {
  const std::string name = testsupport::LongestDemoText("pcdnm", "PTSNAME");
  bxmr32::WriteChains(tmp_.At("Q/VORNPPPD"),
                      {{"0446520010", "ﾌﾛﾝﾄﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0006800", "0446520020", "2"},
                       {"0446520020", "ﾌﾛﾝﾄﾌﾞﾚｰｷﾊﾟｯﾄﾞ", "A", "0007200", "", ""}});
  Exec(
      "INSERT INTO WBXMR01 (CID, DSPCID, PARTSNO, SURYO, PTSNAME, BXMRBNO, TEKIYOU, SUBCALC, "
      "SOUBETU, HONFLG, ALTBNOFLG) VALUES (1, 1, 'AB12340', 1, ?, '04465-20010', '     6,800', "
      "6800, 'A', '1', '1')",
      {name});
  Reload();
  ASSERT_TRUE(app_->Input().GridClick(MainGrid(), 0, 13).ok());
  auto* f = dynamic_cast<fWBxmr14*>(app_->Forms().Find("fWBxmr14"));
  ASSERT_NE(f, nullptr);
  // Every listed alternative under the longest name the catalogue gives a part.
  Exec("UPDATE VORNP SET PTSNAME = ?", {name});
  f->PrintAlternativeParts();
  app_->Unload(*f).IgnoreError();
  std::string rule;
  for (int i = 0; i < 51; ++i) rule += "―";
  ExpectPrintedInside({name, rule, "04465-20020"});
}

TEST_F(ListsOnPaper, ThePartCodeList) {
  const std::string name = testsupport::LongestDemoText("pcdnm", "PTSNAME");
  Exec("INSERT INTO WBXMR40 (WBXMR40ID, PCODE, SURYO, PNAME) VALUES (1, 'HL001', 12, ?)", {name});
  Exec("INSERT INTO WBXMR40 (WBXMR40ID, PCODE, SURYO, PNAME) VALUES (2, 'HL002', 0, ?)", {name});
  core::Result<forms::Form*> f = b_->screens.Load("fWBxmr40");
  ASSERT_TRUE(f.ok());
  dynamic_cast<fWBxmr40*>(f.value())->PrintPartCodeList();
  app_->Unload(*f.value()).IgnoreError();
  std::string rule;
  for (int i = 0; i < 40; ++i) rule += "―";
  ExpectPrintedInside({name, rule, "HL002"});
}

}  // namespace
}  // namespace replacement
