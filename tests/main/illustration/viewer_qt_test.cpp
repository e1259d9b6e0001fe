// The viewer on the Qt renderer (offscreen) on the demo installation's illustration index: the
// image window draws on the picture box, a pick by the mouse is marked, and the page prints to
// a PDF. With BXMR_ILLUST_EVIDENCE_DIR set, the screenshot is kept there (the picture of
// docs/illustration.md comes from such a run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/illustration/bas_wbxmr30.h"
#include "main/illustration/fwbxmr30.h"
#include "platform/forms/qt/qt_backend.h"
#include "platform/imagewin/imagewin.h"
#include "platform/text/vb.h"
#include "tests/main/illustration/illust_fixture.h"
#include "tests/platform/forms/qt/qt_env.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/pdf_words.h"

namespace illustration {
namespace {

class ViewerOnScreen : public IllustFixture {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    IllustFixture::SetUp();
    app_ = std::make_unique<forms::Application>(std::make_unique<forms_qt::QtBackend>());
    backend_ = dynamic_cast<forms_qt::QtBackend*>(&app_->GetBackend());
    b_->app = app_.get();
    RegisterScreens(b_->screens);
  }
  void TearDown() override {
    ::unsetenv("BXMR_PRINTER_DIR");
    b_->app = nullptr;
    app_.reset();
  }
  std::unique_ptr<forms::Application> app_;
  forms_qt::QtBackend* backend_ = nullptr;
};

TEST_F(ViewerOnScreen, DemoIllustrationIsShownPickedAndPrinted) {
  std::filesystem::copy(
      std::string(BXMR_ILLUST_DEMO_ROOT) + "/Q", tmp_.At("Q"),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  QTemporaryDir tmp;
  const char* keep = std::getenv("BXMR_ILLUST_EVIDENCE_DIR");
  const QString out = keep != nullptr ? QString::fromLocal8Bit(keep) : tmp.path();
  QDir().mkpath(out);
  const QString pdf_dir = QDir(tmp.path()).filePath("pdf");
  ::setenv("BXMR_PRINTER_DIR", pdf_dir.toLocal8Bit().constData(), 1);

  OpenIllustrationIndex(*b_);
  ASSERT_TRUE(host_->boxes.empty());
  auto* w = dynamic_cast<fWBxmr30*>(app_->Forms().Find("fWBxmr30"));
  ASSERT_NE(w, nullptr);
  app_->DoEvents();
  common::IllustState& v = b_->g.illust;
  auto state = imagewin::Inspect(v.ImageWindow);
  ASSERT_TRUE(state.has_value());
  EXPECT_TRUE(state->has_surface);
  EXPECT_EQ(state->view_width, static_cast<int>(w->Picture1->Width() / 15));
  EXPECT_GT(state->scale, 1.0);  // the 720-pixel picture fitted to the wider box

  // A press on the third reference's point, in twips of the box, picks it.
  const imagewin::HotSpot spot = state->spots.at(2);
  const double x = (spot.x * state->scale - state->scroll_x) * 15;
  const double y = (spot.y * state->scale - state->scroll_y) * 15;
  ASSERT_TRUE(app_->Input().MouseDown(*w->Picture1, forms::kLeftButton, 0, x, y).ok());
  EXPECT_EQ(v.CurrentRef, 2);
  EXPECT_TRUE(IsPicked(*b_, 1, 2));
  ASSERT_TRUE(app_->Input().KeyDown(forms::kKeyRight).ok());
  app_->DoEvents();

  const std::string png = QDir(out).filePath("illustration-viewer.png").toStdString();
  ASSERT_TRUE(backend_->Screenshot(*w, png).ok());
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());

  w->PrintIllustration();
  // The print alone, whole, under its number: no temporary file beside it.
  const QStringList pdfs = QDir(pdf_dir).entryList(QDir::Files);
  ASSERT_EQ(pdfs, QStringList{"illustration-001.pdf"});
  QFile file(QDir(pdf_dir).filePath(pdfs[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  file.close();
  // Read back: the header whole, and every word inside the page less its margins (a twentieth
  // of the page's width at each side), at its font's own width.
  const testsupport::PdfWords pdf =
      testsupport::ReadPdfWords(QDir(pdf_dir).filePath(pdfs[0]).toStdString());
  ASSERT_EQ(pdf.pages.size(), 1u);
  const double margin = pdf.pages[0].width * 0.05;
  EXPECT_EQ(pdf.Outside(margin, margin, margin, margin), std::vector<std::string>{});
  EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
  EXPECT_TRUE(pdf.Holds("グループ：" + text::vb::Trim(w->Label2(1)->Caption()))) << pdf.Text();
  app_->Unload(*w).IgnoreError();
}

// The printer folder may be written by others: a link planted where the print's temporary file
// goes (its name is no secret) is not written through. A print whose PDF cannot be written (its
// writes refused, as on a full disk) is told and leaves nothing; the next one is whole.
TEST_F(ViewerOnScreen, APrintIsToldWhenItCannotBeWrittenAndNeverGoesThroughALink) {
  std::filesystem::copy(
      std::string(BXMR_ILLUST_DEMO_ROOT) + "/Q", tmp_.At("Q"),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  QTemporaryDir tmp;
  const std::string pdf_dir = QDir(tmp.path()).filePath("pdf").toStdString();
  std::filesystem::create_directories(pdf_dir);
  ::setenv("BXMR_PRINTER_DIR", pdf_dir.c_str(), 1);
  const std::string victim = QDir(tmp.path()).filePath("victim").toStdString();
  std::ofstream(victim) << "the clerk's own file";
  const std::string planted = pdf_dir + "/illustration-001.pdf.tmp" + std::to_string(::getpid());
  std::filesystem::create_symlink(victim, planted);
  auto contents = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  OpenIllustrationIndex(*b_);
  auto* w = dynamic_cast<fWBxmr30*>(app_->Forms().Find("fWBxmr30"));
  ASSERT_NE(w, nullptr);
  host_->boxes.clear();
  {
    testsupport::FileSizeLimit full_disk(100);
    w->PrintIllustration();
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, kIllustrationNotPrintedText);
  EXPECT_EQ(QDir(QString::fromStdString(pdf_dir)).entryList(QDir::Files | QDir::System),
            QStringList{QString::fromStdString(std::filesystem::path(planted).filename())});

  w->PrintIllustration();
  EXPECT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(contents(victim), "the clerk's own file");
  EXPECT_TRUE(std::filesystem::is_symlink(planted));
  EXPECT_NE(contents(pdf_dir + "/illustration-001.pdf").find("%%EOF"), std::string::npos);
  app_->Unload(*w).IgnoreError();
}

}  // namespace
}  // namespace illustration
