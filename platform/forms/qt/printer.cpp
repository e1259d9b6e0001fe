// The printer of the Qt renderer: the system's default printer, or PDF files in BXMR_PRINTER_DIR.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>

#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

std::optional<forms::PrinterInfo> QtBackend::DefaultPrinter() const {
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    return forms::PrinterInfo{"PDF", "PDF", std::string(dir)};
  }
  // Asked for on every Printer call; the system is asked once.
  if (!system_printer_asked_) {
    system_printer_asked_ = true;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      system_printer_ =
          forms::PrinterInfo{info.printerName().toStdString(), info.makeAndModel().toStdString(),
                             info.location().toStdString()};
    }
  }
  return system_printer_;
}

core::Status QtBackend::Print(const forms::PrintJob& job) {
  std::optional<forms::PrinterInfo> target = DefaultPrinter();
  if (!target) return core::Status(forms::kErrPrinter, "no printer");
  QPrinter printer(QPrinter::HighResolution);
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    QDir folder(QString::fromLocal8Bit(dir));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
      return core::Status(forms::kErrPrinter, std::string("cannot create the folder ") + dir);
    }
    QString path;
    do {
      ++print_serial_;
      path = folder.filePath(QStringLiteral("print-%1-%2.pdf")
                                 .arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss"))
                                 .arg(print_serial_, 3, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  } else {
    printer.setPrinterName(Q(job.device_name.empty() ? target->device_name : job.device_name));
  }
  QPainter painter;
  if (!painter.begin(&printer)) return core::Status(forms::kErrPrinter, "the printer refused");
  const qreal scale = printer.resolution() / 72.0;
  const qreal left = 36 * scale;
  for (size_t p = 0; p < job.pages.size(); ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      return core::Status(forms::kErrPrinter, "the printer refused a page");
    }
    qreal y = 36 * scale;
    for (const forms::PrintedLine& line : job.pages[p].lines) {
      QFont f = MakeFont(line.font_name, line.font_size, false);
      painter.setFont(f);
      QFontMetricsF fm(f, &printer);
      y += fm.ascent();
      painter.drawText(QPointF(left, y), Q(line.text));
      y += fm.descent() + fm.leading();
    }
  }
  if (!painter.end()) return core::Status(forms::kErrPrinter, "the document could not be ended");
  return core::Status::Ok();
}

}  // namespace forms_qt
