// The notes window on the Qt renderer (offscreen): the notes of a translated bulb line are shown
// and printed to a PDF. With BXMR_NOTES_EVIDENCE_DIR set, the screenshot and the PDF are kept
// there (the pictures of docs/notes.md come from such a run).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "main/goods/fwbxmr07.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/goods/notes_fixture.h"
#include "tests/platform/forms/qt/qt_env.h"

namespace goods {
namespace {

using recmgr::Blv01Record;

class NotesOnScreen : public NotesFixture {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    NotesFixture::SetUp();
    app_ = std::make_unique<forms::Application>(std::make_unique<forms_qt::QtBackend>());
    backend_ = dynamic_cast<forms_qt::QtBackend*>(&app_->GetBackend());
    b_->app = app_.get();
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrKeyIni = "qrvornky.ini";
  }
  void TearDown() override {
    ::unsetenv("BXMR_PRINTER_DIR");
    b_->app = nullptr;
    app_.reset();
  }
  std::unique_ptr<forms::Application> app_;
  forms_qt::QtBackend* backend_ = nullptr;
};

std::string Bulb(const std::string& youto, const std::string& kucgname, const std::string& tokki) {
  using B = Blv01Record;
  return Rec<B>({{B::kSHOCODE, "030"},
                 {B::kPARTSNO, "1000010"},
                 {B::kKYUNAME, "Ｈ４"},
                 {B::kYOUTO, youto},
                 {B::kBXMRBNO, "1111122222"},
                 {B::kVOLT, "12"},
                 {B::kWATT1, "60"},
                 {B::kWATT2, "55"},
                 {B::kKUCGNAME, kucgname},
                 {B::kCRYBALL, "クリア"},
                 {B::kKOUSHOKU, "白"},
                 {B::kTOKKI, tokki},
                 {B::kPRICE, "0001980"}});
}

TEST_F(NotesOnScreen, TranslatedBulbLineIsShownAndPrintedToPdf) {
  using J = recmgr::Blv02Record;
  Catalogue(
      "BLV_02.BTR", "Blv02Record",
      {Rec<J>({{J::kMKRCODE, "KX"}, {J::kBXMRBNO, "1111122222"}, {J::kJUNBNO, "90981-11111"}})});
  Catalogue("BLV_01.BTR", "Blv01Record",
            {Bulb("ヘッドランプ（ロービーム）", "P43t", "ハロゲン　車検対応"),
             Bulb("ヘッドランプ（ハイビーム）", "P43t-38", "")});
  Line(1, "030", "1000010", "ヘッドランプバルブ", "11111-22222", "1");

  QTemporaryDir tmp;
  const char* keep = std::getenv("BXMR_NOTES_EVIDENCE_DIR");
  const QString out = keep != nullptr ? QString::fromLocal8Bit(keep) : tmp.path();
  QDir().mkpath(out);
  const QString pdf_dir = QDir(tmp.path()).filePath("pdf");
  ::setenv("BXMR_PRINTER_DIR", pdf_dir.toLocal8Bit().constData(), 1);
  const std::string png = QDir(out).filePath("notes-window.png").toStdString();

  bool acted = false;
  QTimer::singleShot(300, [&] {
    forms::Form* w = app_->Forms().Find("fWBxmr07");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(backend_->Screenshot(*w, png).ok());
    dynamic_cast<fWBxmr07*>(w)->PrintTokki();
    acted = true;
    app_->Unload(*w).IgnoreError();
  });
  b_->g.gstrCurBxmrBno = "1111122222";
  ShowNotes(*b_, 1);
  ASSERT_TRUE(acted);
  EXPECT_TRUE(host_->boxes.empty());

  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  const QStringList pdfs = QDir(pdf_dir).entryList({"*.pdf"});
  ASSERT_EQ(pdfs.size(), 1);
  QFile file(QDir(pdf_dir).filePath(pdfs[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  file.close();
  if (keep != nullptr) {
    QFile::remove(QDir(out).filePath("notes-print.pdf"));
    QFile::copy(QDir(pdf_dir).filePath(pdfs[0]), QDir(out).filePath("notes-print.pdf"));
  }
}

}  // namespace
}  // namespace goods
