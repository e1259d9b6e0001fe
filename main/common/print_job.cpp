/*
 * Runs one report from opening the engine to closing it, carrying a single status through the
 * steps. Each step runs only while that status is ok, so the first failure skips the rest and is
 * what the caller gets.
 */
#include "main/common/print_job.h"

#include "platform/report/engine.h"

namespace common {
namespace {

// The printer the program prints on: its names, empty when the system has none.
struct PrinterNames {
  std::string driver, device, port;
};

PrinterNames CurrentPrinter(Bxmr& b) {
  PrinterNames names;
  // Without an application all three names stay empty; below, a property that cannot be read
  // becomes empty by itself and does not fail the job.
  if (b.app == nullptr) return names;
  forms::Printer& printer = b.app->Printer();
  names.device = printer.DeviceName().value_or("");
  names.driver = printer.DriverName().value_or("");
  names.port = printer.Port().value_or("");
  return names;
}

}  // namespace

core::Status RunPrintJob(Bxmr& b, const std::string& template_path) {
  const PrinterNames printer = CurrentPrinter(b);
  core::Status s = report::PEOpenEngine();
  int job = 0;
  if (s.ok()) {
    auto opened = report::PEOpenPrintJob(template_path);
    s = opened.status();
    if (s.ok()) job = opened.value();
  }
  if (s.ok()) s = report::PESelectPrinter(job, printer.driver, printer.device, printer.port);
  int tables = 0;
  if (s.ok()) {
    auto n = report::PEGetNTables(job);
    s = n.status();
    if (s.ok()) tables = n.value();
  }
  const report::TableLocation location =
      report::MakeTableLocation(b.g.gstrVornDir + b.g.gstrWorkDbName);
  for (int t = 0; s.ok() && t < tables; ++t) s = report::PESetNthTableLocation(job, t, location);
  if (s.ok()) s = report::PEOutputToPrinter(job, 1);
  if (s.ok()) s = report::PEStartPrintJob(job, true);
  // job is still 0 when no job was opened. The close results are dropped so that they cannot
  // replace the status of the printing itself.
  if (job != 0) report::PEClosePrintJob(job).IgnoreError();
  report::PECloseEngine().IgnoreError();
  return s;
}

}  // namespace common
