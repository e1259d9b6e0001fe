// The report engine: print jobs on report templates, in the calls the print procedures make.
//
// A print runs as one fixed sequence:
//
//   PEOpenEngine();
//   job = PEOpenPrintJob(vorn_dir + "\\WBEX01.RPT");
//   PESelectPrinter(job, driver, device, port);     // the program's current printer
//   n = PEGetNTables(job);
//   for t in 0 .. n-1: PESetNthTableLocation(job, t, MakeTableLocation(vorn_dir + db_name));
//   PEOutputToPrinter(job, 1);
//   PEStartPrintJob(job, true);                     // reads the tables, lays out, prints
//   PEClosePrintJob(job);
//   PECloseEngine();
//
// Every call returns a status (codes in errors.h); a caller that stops at a failure still closes
// the job and the engine, which is always safe. Paths are Windows paths of the installation
// (mapped through winapi::Root::Default()) or host paths beginning with "/".
//
// The template has no database location of its own: each of its tables reads the file that
// PESetNthTableLocation named, and a table left unset fails the print with kErrTableNotSet.
//
// Output: by default the Qt output (qt_output.h), which prints on the selected system printer or,
// when the environment variable BXMR_PRINTER_DIR names a folder, writes each document there as a
// PDF file. Tests put a RecordingOutput in its place with SetOutput.
//
// Single-threaded, like the program's user-interface thread that calls it.
#ifndef PLATFORM_REPORT_ENGINE_H_
#define PLATFORM_REPORT_ENGINE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/status.h"
#include "platform/report/output.h"

namespace report {

inline constexpr std::uint16_t kTableLocationSize = 258;

// The table-location record: its own size (258) and the database file's path in 256 Shift-JIS
// bytes, ended by a NUL and filled with blanks.
struct TableLocation {
  std::uint16_t struct_size = kTableLocationSize;
  std::array<char, 256> location{};
};

// A location record for a path (UTF-8); a path longer than 255 Shift-JIS bytes is cut.
TableLocation MakeTableLocation(std::string_view path);

// Opens the engine; a second open while it is open is harmless.
core::Status PEOpenEngine();

// Opens a job on a template file and parses it. Returns the job number (1 and up). Fails with
// kErrTemplateNotFound or kErrTemplateInvalid; kErrEngineNotOpen before PEOpenEngine.
core::Result<int> PEOpenPrintJob(std::string_view template_path);

// Chooses the printer of the job. Fails with kErrNoPrinter when the device name is empty; whether
// the printer exists shows when the job prints.
core::Status PESelectPrinter(int job, std::string_view driver, std::string_view device,
                             std::string_view port);

// The number of tables the template reads (its "table" lines, in file order).
core::Result<int> PEGetNTables(int job);

// Points table n (0-based) of the job at a database file. Fails with kErrBadTableIndex or
// kErrBadTableLocation (size field not 258, or no path); the file itself is opened at print time.
core::Status PESetNthTableLocation(int job, int n, const TableLocation& location);

// Sends the job to the selected printer with this many copies (1 and up).
core::Status PEOutputToPrinter(int job, int copies);

// Reads every table from its location, lays the report out and prints it; returns when the output
// is done (printing is always synchronous, whatever `wait_until_done` says). Fails with
// kErrTableNotSet, kErrTableUnreadable, kErrNoDestination, kErrNoPrinter or kErrPrintFailed;
// nothing is printed then.
core::Status PEStartPrintJob(int job, bool wait_until_done);

// Closes a job; its number is not valid afterwards.
core::Status PEClosePrintJob(int job);

// Closes the engine and every job still open. Fails with kErrEngineNotOpen when it is not open.
core::Status PECloseEngine();

// Replaces the output of later prints; nullptr restores the Qt output. Returns the one before
// (nullptr while the Qt output was in use).
std::shared_ptr<Output> SetOutput(std::shared_ptr<Output> output);

}  // namespace report

#endif  // PLATFORM_REPORT_ENGINE_H_
