// The notes window on the Qt renderer (offscreen): the notes of a bulb line translated on the
// demo installation's catalogue disc are shown and printed to a PDF. With BXMR_NOTES_EVIDENCE_DIR
// set, the screenshot and the PDF are kept there (the pictures of docs/notes.md come from such a
// run).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/goods/fwbxmr07.h"
#include "main/goods/resolvers.h"
#include "platform/core/clock.h"
#include "platform/forms/qt/qt_backend.h"
#include "tests/main/goods/notes_fixture.h"
#include "tests/platform/forms/qt/qt_env.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/local_time.h"
#include "tests/support/pdf_words.h"

namespace goods {
namespace {

class NotesOnScreen : public NotesFixture {
 protected:
  void SetUp() override {
    forms_qt_test::TestApp();
    NotesFixture::SetUp();
    app_ = std::make_unique<forms::Application>(std::make_unique<forms_qt::QtBackend>());
    backend_ = dynamic_cast<forms_qt::QtBackend*>(&app_->GetBackend());
    b_->app = app_.get();
    RegisterScreens(b_->screens);
    b_->g.gstrVornDir = "C:\\VORN";
    b_->g.gstrKeyIni = "qrvornky.ini";
  }
  void TearDown() override {
    ::unsetenv("BXMR_PRINTER_DIR");
    core::SetClock({});
    b_->app = nullptr;
    app_.reset();
  }
  std::unique_ptr<forms::Application> app_;
  forms_qt::QtBackend* backend_ = nullptr;
};

// The margins the printer keeps from the edges of the paper, in points: a quarter inch at top
// and bottom, 14 points (5 mm) at the sides.
constexpr double kMargin = 18;
constexpr double kSide = 14;

TEST_F(NotesOnScreen, DemoBulbLineIsShownAndPrintedToPdf) {
  const core::TimePoint when = testsupport::LocalTime(2026, 12, 16, 22, 9);
  core::SetClock([when] { return when; });
  std::filesystem::copy(
      std::string(BXMR_GOODS_DEMO_ROOT) + "/Q", tmp_.At("Q"),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  b_->g.gstrMkrCode = "TW";
  ASSERT_TRUE(b_->g.gdbWork
                  .Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, PTSNAME, SURYO, "
                           "HONFLG) VALUES (1, 1, '031', 'HL001', 'ヘッドランプバルブ', 1, '0')")
                  .ok());
  ASSERT_EQ(ResolveBulbGoods(*b_, 1), 0);
  ASSERT_EQ(Rows("SELECT BXMRBNO, TOKKIFLG FROM WBXMR01")[0],
            (std::vector<std::string>{"90981-20010", "1"}));

  QTemporaryDir tmp;
  const char* keep = std::getenv("BXMR_NOTES_EVIDENCE_DIR");
  const QString out = keep != nullptr ? QString::fromLocal8Bit(keep) : tmp.path();
  QDir().mkpath(out);
  const QString pdf_dir = QDir(tmp.path()).filePath("pdf");
  ::setenv("BXMR_PRINTER_DIR", pdf_dir.toLocal8Bit().constData(), 1);
  const std::string png = QDir(out).filePath("notes-window.png").toStdString();

  bool acted = false;
  // On a busy machine the timer can run while the window is still loading; it then looks again
  // a little later.
  std::function<void()> act = [&] {
    forms::Form* w = app_->Forms().Find("fWBxmr07");
    if (w == nullptr || !w->Visible()) {
      QTimer::singleShot(300, act);
      return;
    }
    EXPECT_TRUE(backend_->Screenshot(*w, png).ok());
    dynamic_cast<fWBxmr07*>(w)->PrintTokki();
    acted = true;
    app_->Unload(*w).IgnoreError();
  };
  QTimer::singleShot(300, act);
  b_->g.gstrCurBxmrBno = "9098120010";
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
  // Read back: every word inside the page less its margins, the date line's time and the notes'
  // separator whole.
  const testsupport::PdfWords pdf =
      testsupport::ReadPdfWords(QDir(pdf_dir).filePath(pdfs[0]).toStdString());
  EXPECT_EQ(pdf.Outside(kMargin, kSide, kMargin, kSide), std::vector<std::string>{});
  EXPECT_EQ(pdf.NotAtOwnWidth(), std::vector<std::string>{});
  EXPECT_TRUE(pdf.Holds("26/12/16"));
  EXPECT_TRUE(pdf.Holds("22:09"));
  EXPECT_TRUE(pdf.Holds(std::string(73, '-')));
  EXPECT_TRUE(pdf.Holds("：ヘッドランプ（ロービーム）"));
  if (keep != nullptr) {
    QFile::remove(QDir(out).filePath("notes-print.pdf"));
    QFile::copy(QDir(pdf_dir).filePath(pdfs[0]), QDir(out).filePath("notes-print.pdf"));
  }
}

// A print whose PDF cannot be written (its writes refused, as on a full disk) is the notes
// print's own failure: its box, and nothing left in the printer folder.
TEST_F(NotesOnScreen, APrintThatCannotBeWrittenIsTold) {
  b_->g.gstrTokkiText = "球　種　名　：ハロゲンH4\r\n";
  b_->g.gstrCurBxmrBno = "9098120010";
  QTemporaryDir tmp;
  const QString pdf_dir = QDir(tmp.path()).filePath("pdf");
  ::setenv("BXMR_PRINTER_DIR", pdf_dir.toLocal8Bit().constData(), 1);
  core::Result<forms::Form*> w = b_->screens.Load("fWBxmr07");
  ASSERT_TRUE(w.ok());
  {
    testsupport::FileSizeLimit full_disk(100);
    dynamic_cast<fWBxmr07*>(w.value())->PrintTokki();
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  EXPECT_EQ(host_->boxes[0].text, kNotesPrintFailedText);
  EXPECT_TRUE(QDir(pdf_dir).entryList(QDir::Files).isEmpty());
  app_->Unload(*w.value()).IgnoreError();
}

// The notes close each block with a line of 73 hyphens: at the window's width it stays one line.
TEST_F(NotesOnScreen, TheSeparatorStaysOneLine) {
  const std::string separator(73, '-');
  b_->g.gstrTokkiText = "球　種　名　：ハロゲンH4\r\n\r\n" + separator + "\r\n";
  b_->g.gstrCurBxmrBno = "9098120010";
  core::Result<forms::Form*> w = b_->screens.Load("fWBxmr07");
  ASSERT_TRUE(w.ok());
  ASSERT_TRUE(w.value()->Show(forms::kModeless).ok());
  app_->DoEvents();
  auto* box = qobject_cast<QPlainTextEdit*>(backend_->WidgetOf(*w.value()->Find("Text1")));
  ASSERT_NE(box, nullptr);
  box->document()->documentLayout();  // lays the text out at the box's width
  int lines = 0;
  for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
    SCOPED_TRACE(block.text().toStdString());
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_LE(block.layout()->lineCount(), 1);
    ++lines;
  }
  EXPECT_EQ(lines, 4);  // the note, the empty line, the separator, the end
  app_->Unload(*w.value()).IgnoreError();
}

}  // namespace
}  // namespace goods
