// The printer of the Qt renderer: the system's default printer, or PDF files in BXMR_PRINTER_DIR.
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/numbered_file.h"
#include "platform/forms/qt/mapping.h"
#include "platform/forms/qt/views.h"

namespace forms_qt {

namespace {

// The lines of a page are printed inside a margin of half an inch (36 points) within the area the
// printer can print on.
constexpr qreal kMarginPoints = 36;

// The height the model may fill with lines on a page of this printer, in twips.
forms::Twips PrintableHeight(const QPrinter& printer) {
  qreal points = printer.pageLayout().paintRectPoints().height() - 2 * kMarginPoints;
  return points > 0 ? points * 20 : forms::kA4PrintableHeight;
}

}  // namespace

std::optional<forms::PrinterInfo> QtBackend::DefaultPrinter() const {
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    static const forms::Twips pdf_height = [] {
      QPrinter pdf(QPrinter::HighResolution);
      pdf.setOutputFormat(QPrinter::PdfFormat);
      return PrintableHeight(pdf);
    }();
    return forms::PrinterInfo{"PDF", "PDF", std::string(dir), pdf_height};
  }
  // Asked for on every Printer call; the system is asked once.
  if (!system_printer_asked_) {
    system_printer_asked_ = true;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      QPrinter printer(info, QPrinter::HighResolution);
      system_printer_ =
          forms::PrinterInfo{info.printerName().toStdString(), info.makeAndModel().toStdString(),
                             info.location().toStdString(), PrintableHeight(printer)};
    }
  }
  return system_printer_;
}

core::Status QtBackend::Print(const forms::PrintJob& job) {
  std::optional<forms::PrinterInfo> target = DefaultPrinter();
  if (!target) return core::Status(forms::kErrPrinter, "no printer");
  QPrinter printer(QPrinter::HighResolution);
  std::function<std::string(int)> pdf_name_of;
  std::string pdf_temp;
  // A PDF not finished goes; a finished one takes its name, never another program's print.
  auto finish = [&](core::Status status) {
    if (pdf_temp.empty()) return status;
    if (!status.ok()) {
      ::unlink(pdf_temp.c_str());
      return status;
    }
    int error = 0;
    if (core::PlaceUnderFreeName(pdf_temp, pdf_name_of, print_serial_, print_serial_ + 999,
                                 &error)
            .empty()) {
      return core::Status(forms::kErrPrinter, "the PDF could not be put in the printer folder");
    }
    return status;
  };
  const char* dir = std::getenv("BXMR_PRINTER_DIR");
  if (dir != nullptr && *dir != '\0') {
    QDir folder(QString::fromLocal8Bit(dir));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
      return core::Status(forms::kErrPrinter, std::string("cannot create the folder ") + dir);
    }
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    pdf_name_of = [folder, stamp](int n) {
      return folder
          .filePath(QStringLiteral("print-%1-%2.pdf").arg(stamp).arg(n, 3, 10, QLatin1Char('0')))
          .toStdString();
    };
    do {
      ++print_serial_;
    } while (QFileInfo::exists(QString::fromStdString(pdf_name_of(print_serial_))));
    // Written beside its name, and put under it (or the next number free) once it is whole.
    pdf_temp = pdf_name_of(print_serial_) + ".tmp" + std::to_string(::getpid());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_temp));
  } else {
    printer.setPrinterName(Q(job.device_name.empty() ? target->device_name : job.device_name));
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    return finish(core::Status(forms::kErrPrinter, "the printer refused"));
  }
  // The model laid the lines out: each at its top, as high as its font; they are drawn there, so
  // that the pages break where the model broke them.
  const qreal scale = printer.resolution() / 72.0;
  const qreal margin = kMarginPoints * scale;
  for (size_t p = 0; p < job.pages.size(); ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      return finish(core::Status(forms::kErrPrinter, "the printer refused a page"));
    }
    for (const forms::PrintedLine& line : job.pages[p].lines) {
      QFont f = MakeFont(line.font_name, line.font_size, false);
      painter.setFont(f);
      QFontMetricsF fm(f, &printer);
      qreal top = margin + line.top / 20 * scale;
      // The font's ascent and descent share the line's height.
      qreal baseline = top + line.font_size * scale * fm.ascent() / (fm.ascent() + fm.descent());
      painter.drawText(QPointF(margin, baseline), Q(line.text));
    }
  }
  if (!painter.end()) {
    return finish(core::Status(forms::kErrPrinter, "the document could not be ended"));
  }
  return finish(core::Status::Ok());
}

}  // namespace forms_qt
