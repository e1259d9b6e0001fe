#include "platform/report/qt_output.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/numbered_file.h"
#include "platform/core/status.h"
#include "platform/report/errors.h"
#include "platform/winapi/files.h"
#include "platform/winapi/paths.h"

namespace report {
namespace {

void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt keeps argc by reference for the application's life; the object itself is never deleted,
  // because tearing it down during static destruction would outlive the platform plugin.
  static int argc = 1;
  static char name[] = "bxmr-report";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

QPageLayout LayoutFor(const Document& doc) {
  QPageSize size(
      QSizeF(std::min(doc.page_width, doc.page_height), std::max(doc.page_width, doc.page_height)),
      QPageSize::Millimeter);
  return QPageLayout(
      size, doc.page_width > doc.page_height ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A file name from the title, kept to characters that are safe in any folder.
std::string SafeStem(const std::string& title) {
  std::string stem;
  for (char c : title) {
    unsigned char u = static_cast<unsigned char>(c);
    stem += (u >= 0x80 || std::isalnum(u) || c == '_' || c == '-') ? c : '_';
  }
  return stem.empty() ? "report" : stem;
}

// What of `text` is drawn in a box `width` wide. The blanks that pad a field to its catalogue
// width take no room: those at its end, and those before a right-aligned or centred text (a
// left-aligned one keeps them, as its value was justified). A text still wider than its box is
// cut after the last character that fits (a surrogate pair is one character): every text prints
// at its font's own width, never squeezed sideways, and never runs into the next column.
QString FittedText(const QString& text, Align align, const QFontMetricsF& metrics, double width) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (to > from && text[to - 1] == u' ') --to;
  if (align != Align::kLeft) {
    while (from < to && text[from] == u' ') ++from;
  }
  QString shown = text.mid(from, to - from);
  if (metrics.horizontalAdvance(shown) <= width) return shown;
  qsizetype fits = 0;
  for (qsizetype end = 0; end < shown.size();) {
    end += shown[end].isHighSurrogate() && end + 1 < shown.size() ? 2 : 1;
    if (metrics.horizontalAdvance(shown.left(end)) > width) break;
    fits = end;
  }
  shown.truncate(fits);
  return shown;
}

void PaintPage(const Document& doc, int page, QPainter& painter, double width, double height) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double sx = width / doc.page_width;
  const double sy = height / doc.page_height;
  QPen pen(Qt::black);
  pen.setWidthF(0.25 * sx);
  painter.setPen(pen);
  const Page& pg = doc.pages[page];
  for (const PlacedLine& l : pg.lines) {
    painter.drawLine(QPointF(l.x1 * sx, l.y1 * sy), QPointF(l.x2 * sx, l.y2 * sy));
  }
  for (const PlacedText& t : pg.texts) {
    QFont font(QString::fromStdString(doc.font_family));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.size * 25.4 / 72.0 * sy))));
    font.setBold(t.bold);
    painter.setFont(font);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= t.align == Align::kLeft    ? Qt::AlignLeft
             : t.align == Align::kRight ? Qt::AlignRight
                                        : Qt::AlignHCenter;
    const QRectF box(t.x * sx, t.y * sy, t.width * sx, t.height * sy);
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(box, flags,
                     FittedText(QString::fromStdString(t.text), t.align, metrics, box.width()));
  }
}

// One painter for the whole document: on a printer or PDF writer, ending the painter ends the
// document, so every page must be drawn within the same begin and end.
template <typename Device>
core::Status PaintAll(const Document& doc, Device& device) {
  QPainter painter;
  if (!painter.begin(&device)) {
    return core::Status::InWords(kErrPrintFailed, "印刷を始められません: " + doc.title);
  }
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    if (p > 0 && !device.newPage()) {
      painter.end();
      return core::Status::InWords(kErrPrintFailed, "改ページできません: " + doc.title);
    }
    PaintPage(doc, static_cast<int>(p), painter, device.width(), device.height());
  }
  if (!painter.end()) {
    return core::Status::InWords(kErrPrintFailed, "印刷を終えられません: " + doc.title);
  }
  return core::Status::Ok();
}

}  // namespace

QtOutput::QtOutput() { EnsureApplication(); }

void QtOutput::DrawPage(const Document& doc, int page, QPaintDevice& device) {
  QPainter painter(&device);
  PaintPage(doc, page, painter, device.width(), device.height());
}

core::NumberedWrite QtOutput::PlacePdf(std::string_view pdf,
                                       const std::function<std::string(int)>& name_of) {
  return core::WriteUnderFreeName(pdf, name_of, 1, 999);
}

core::Status QtOutput::Print(const Document& doc, const PrintTarget& target) {
  const char* dir = std::getenv(kPrinterDirVariable);
  if (dir != nullptr && *dir != '\0') {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // What a print killed half way left in the folder goes first.
    winapi::RemoveStaleTemporaries(winapi::Root::Default(),
                                   std::filesystem::absolute(dir, ec).string() + "/*.pdf");
    const std::string stem =
        std::string(dir) + "/" + SafeStem(doc.name.empty() ? doc.title : doc.name);
    auto numbered = [&](int n) {
      char number[16];  // "-001" to "-999", with room for any int
      std::snprintf(number, sizeof number, "-%03d", n);
      return stem + number + ".pdf";
    };
    // Drawn whole in memory, then written beside its name and put under the first number still
    // free: another program printing at the same moment may take a number meanwhile, and no
    // name holds a cut PDF.
    QByteArray pdf;
    {
      QBuffer buffer(&pdf);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(300);
      writer.setTitle(QString::fromStdString(doc.title));
      writer.setCreator(QStringLiteral("BEXMORA"));
      writer.setPageLayout(LayoutFor(doc));
      CORE_RETURN_IF_ERROR(PaintAll(doc, writer));
    }
    const core::NumberedWrite written =
        PlacePdf(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), numbered);
    if (written.name.empty()) {
      return written.error == 0
                 ? core::Status::InWords(kErrPrintFailed, "印刷フォルダが一杯です。")
                 // The printer folder is no folder of the drive map: the clerk is told the
                 // file's name alone.
                 : core::Status(kErrPrintFailed, "PDFファイルを書けません: " + written.wanted,
                                core::CauseOfErrno(written.error))
                       .About(written.wanted.substr(written.wanted.find_last_of('/') + 1));
    }
    last_pdf_ = written.name;
    return core::Status::Ok();
  }

  QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(target.device));
  if (info.isNull()) {
    return core::Status::InWords(kErrNoPrinter, "プリンタ " + target.device + " がありません");
  }
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(doc.title));
  printer.setFullPage(true);
  printer.setPageLayout(LayoutFor(doc));
  printer.setCopyCount(std::max(1, target.copies));
  return PaintAll(doc, printer);
}

}  // namespace report
