// Where a finished report goes: the printer (or a PDF file) through Qt, or a recording for tests.
#ifndef PLATFORM_REPORT_OUTPUT_H_
#define PLATFORM_REPORT_OUTPUT_H_

#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/report/document.h"

namespace report {

// The environment variable that turns printing into PDF files: when it names a folder, every
// document is written there as "<template name>-<nnn>.pdf" ("WBEX01-001.pdf") (the first free
// number from 001) instead of going to a printer (qt_output.h).
inline constexpr const char* kPrinterDirVariable = "BXMR_PRINTER_DIR";

// The folder that kPrinterDirVariable names, as an absolute path of this machine; "" when prints
// go to a printer. Every printer of the programs writes its PDF files there, each first under a
// fresh "<name>.pdf.tmp<number>" beside its name, so that a print killed half way leaves only
// such a file.
std::string PrinterFolder();

// The printer a job prints on, as PESelectPrinter named it, and the copies PEOutputToPrinter asked
// for.
struct PrintTarget {
  std::string driver;
  std::string device;
  std::string port;
  int copies = 1;
};

class Output {
 public:
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  virtual ~Output() = default;

  // Prints the document and returns when it is done. Fails with kErrNoPrinter when the target
  // printer does not exist, kErrPrintFailed when it (or the PDF file) refuses the document.
  virtual core::Status Print(const Document& doc, const PrintTarget& target) = 0;
};

// Keeps every printed document with its target, for tests. It knows one printer by default
// ("Recording Printer"); set_printers changes that, and an empty list makes every print fail with
// kErrNoPrinter.
class RecordingOutput : public Output {
 public:
  struct Printed {
    Document doc;
    PrintTarget target;
  };

  core::Status Print(const Document& doc, const PrintTarget& target) override;

  void set_printers(std::vector<std::string> devices) { printers_ = std::move(devices); }
  const std::vector<Printed>& printed() const { return printed_; }
  // Every text of a printed document, page by page in layout order, one line per text
  // ("p1 12.0,40.5 R 部品コード"): the transcript tests compare.
  static std::vector<std::string> Transcript(const Document& doc);

 private:
  std::vector<std::string> printers_ = {"Recording Printer"};
  std::vector<Printed> printed_;
};

}  // namespace report

#endif  // PLATFORM_REPORT_OUTPUT_H_
