// The Qt output of the report engine: the system printer, or a PDF file per document.
#ifndef PLATFORM_REPORT_QT_OUTPUT_H_
#define PLATFORM_REPORT_QT_OUTPUT_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/numbered_file.h"
#include "platform/report/output.h"

class QPaintDevice;

namespace report {

class QtOutput : public Output {
 public:
  // Creates the Qt application object when the program has none yet (on the offscreen platform
  // unless QT_QPA_PLATFORM says otherwise), because fonts need it.
  QtOutput();

  // PDF folder set: writes the PDF, first into "<name>.pdf.tmp<number>" beside its name (created
  // new, never through a link planted there) and then linked under the first number still free
  // (a print of another program at the same moment takes another number), so that the folder
  // never holds a cut PDF under a finished name; a write that fails (a full disk) is
  // kErrPrintFailed naming the file, and its temporary file goes. Before that, what prints killed
  // half way left in the folder goes. Else prints on the system printer named by target.device,
  // failing with kErrNoPrinter when the system has no such printer.
  core::Status Print(const Document& doc, const PrintTarget& target) override;

  // The path of the last PDF file written, empty when none was.
  const std::string& last_pdf() const { return last_pdf_; }

  // Draws one page of a document on any paint device (a printer page, a PDF page, an image),
  // scaled so that the paper fills the device.
  static void DrawPage(const Document& doc, int page, QPaintDevice& device);

 protected:
  // Puts a finished PDF under the first free name of name_of(1) .. name_of(999)
  // (core::WriteUnderFreeName). Tests take a name meanwhile here.
  virtual core::NumberedWrite PlacePdf(std::string_view pdf,
                                       const std::function<std::string(int)>& name_of);

 private:
  std::string last_pdf_;
};

}  // namespace report

#endif  // PLATFORM_REPORT_QT_OUTPUT_H_
