// The printer of the Qt renderer: the system's default printer, or PDF files in BXMR_PRINTER_DIR.
#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/numbered_file.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

namespace {

// The lines of a page are printed inside a margin of a quarter inch (18 points) from the top and
// the bottom of the paper and of 14 points (5 mm) from its sides, or the printer's own where it
// cannot print as near the edge: the widest lines the screens print (102 half-width characters
// at 11 points, 561 points) fit the width of A4 (595 points) at their own width. Page layouts
// keep whole points.
constexpr qreal kMarginPoints = 18;
constexpr qreal kSideMarginPoints = 14;

QPageLayout WithMargins(QPageLayout layout) {
  layout.setUnits(QPageLayout::Point);
  const QMarginsF least = layout.minimumMargins();
  layout.setMargins(QMarginsF(
      std::max(kSideMarginPoints, least.left()), std::max(kMarginPoints, least.top()),
      std::max(kSideMarginPoints, least.right()), std::max(kMarginPoints, least.bottom())));
  return layout;
}

// The page of a PDF print: A4 upright.
QPageLayout PdfLayout() {
  return WithMargins(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// The height the model may fill with lines on a page of this layout, in twips.
forms::Twips PrintableHeight(const QPageLayout& layout) {
  const qreal points = layout.paintRect(QPageLayout::Point).height();
  return points > 0 ? points * 20 : forms::kA4PrintableHeight;
}

// The width a text takes on paper: its blanks at the end take none.
QString Inked(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

// The part of a line that is printed in an area `width` wide: all of it when its ink fits, else
// up to the last character that fits (a surrogate pair is one character). A line prints at its
// font's own width, never squeezed sideways, and never runs off the paper.
QString FittedLine(const QString& text, const QFontMetricsF& metrics, qreal width) {
  const QString inked = Inked(text);
  if (metrics.horizontalAdvance(inked) <= width) return text;
  return inked.left(CharsThatFit(inked, inked.size(), metrics, width));
}

// Draws the job's pages where the model laid them out: each line at its top, as high as its
// font, from the left edge of the printable area; a line wider than that area is cut where it
// leaves it.
core::Status DrawJob(const forms::PrintJob& job, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return core::Status(forms::kErrPrinter, "the printer refused");
  const qreal scale = device.logicalDpiY() / 72.0;
  const qreal width = device.width();
  for (size_t p = 0; p < job.pages.size(); ++p) {
    if (p > 0 && !device.newPage()) {
      painter.end();
      return core::Status(forms::kErrPrinter, "the printer refused a page");
    }
    for (const forms::PrintedLine& line : job.pages[p].lines) {
      QFont f = MakeFont(line.font_name, line.font_size, false);
      painter.setFont(f);
      QFontMetricsF fm(f, &device);
      const qreal top = line.top / 20 * scale;
      // The font's ascent and descent share the line's height.
      const qreal baseline =
          top + line.font_size * scale * fm.ascent() / (fm.ascent() + fm.descent());
      painter.drawText(QPointF(0, baseline), FittedLine(Q(line.text), fm, width));
    }
  }
  if (!painter.end()) {
    return core::Status(forms::kErrPrinter, "the document could not be ended");
  }
  return core::Status::Ok();
}

}  // namespace

std::optional<forms::PrinterInfo> QtBackend::DefaultPrinter() const {
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    static const forms::Twips pdf_height = PrintableHeight(PdfLayout());
    return forms::PrinterInfo{"PDF", "PDF", std::string(dir), pdf_height};
  }
  // Asked for on every Printer call; the system is asked once.
  if (!system_printer_asked_) {
    system_printer_asked_ = true;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      QPrinter printer(info, QPrinter::HighResolution);
      system_printer_ = forms::PrinterInfo{
          info.printerName().toStdString(), info.makeAndModel().toStdString(),
          info.location().toStdString(), PrintableHeight(WithMargins(printer.pageLayout()))};
    }
  }
  return system_printer_;
}

core::Status QtBackend::Print(const forms::PrintJob& job) {
  std::optional<forms::PrinterInfo> target = DefaultPrinter();
  if (!target) return core::Status(forms::kErrPrinter, "no printer");
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir == nullptr || *dir == '\0') {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(Q(job.device_name.empty() ? target->device_name : job.device_name));
    printer.setPageLayout(WithMargins(printer.pageLayout()));
    return DrawJob(job, printer);
  }
  QDir folder(QString::fromLocal8Bit(dir));
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    return core::Status(forms::kErrPrinter, std::string("cannot create the folder ") + dir);
  }
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(PdfLayout());
    CORE_RETURN_IF_ERROR(DrawJob(job, writer));
  }
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(core::Now().time_since_epoch());
  const QString stamp = QDateTime::fromMSecsSinceEpoch(now.count()).toString("yyyyMMdd-hhmmss");
  auto name_of = [&](int n) {
    return folder
        .filePath(QStringLiteral("print-%1-%2.pdf").arg(stamp).arg(n, 3, 10, QLatin1Char('0')))
        .toStdString();
  };
  // Written beside its name and put under it (or the next number free) once it is whole: a cut
  // PDF never stands under a name, and two programs printing in the same second keep both.
  const core::NumberedWrite written = core::WriteUnderFreeName(
      std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), name_of,
      print_serial_ + 1, print_serial_ + 999);
  if (written.name.empty()) {
    return core::Status(forms::kErrPrinter,
                        written.error == 0 ? std::string("the printer folder is full: ") + dir
                                           : "the PDF could not be written: " + written.wanted +
                                                 ": " + std::strerror(written.error));
  }
  print_serial_ = written.number;
  return core::Status::Ok();
}

}  // namespace forms_qt
