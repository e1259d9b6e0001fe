// Status codes of the report engine. Every engine call returns one of these (or 0) in its
// core::Status; the message names the template, table or printer concerned, in Japanese, so that a
// caller can show it to the clerk as it is.
#ifndef PLATFORM_REPORT_ERRORS_H_
#define PLATFORM_REPORT_ERRORS_H_

namespace report {

inline constexpr int kErrEngineNotOpen = 501;  // a call before PEOpenEngine or after PECloseEngine
inline constexpr int kErrBadJob = 502;         // no open job has this number
inline constexpr int kErrTemplateNotFound = 503;  // the template file is missing or unreadable
inline constexpr int kErrTemplateInvalid = 504;   // the template does not follow the format
inline constexpr int kErrBadTableIndex = 505;     // table number outside 0 .. PEGetNTables - 1
inline constexpr int kErrBadTableLocation = 506;  // location record of the wrong size or empty
inline constexpr int kErrTableNotSet = 507;       // a table of the job was never pointed anywhere
inline constexpr int kErrTableUnreadable = 508;   // the database, table or a column is not there
inline constexpr int kErrNoPrinter = 509;         // no printer selected, or the printer is unknown
inline constexpr int kErrNoDestination = 510;     // PEStartPrintJob before PEOutputToPrinter
inline constexpr int kErrPrintFailed = 511;       // the printer or PDF file refused the document

}  // namespace report

#endif  // PLATFORM_REPORT_ERRORS_H_
