// baswBxmruoe: the files of the order hand-off — the request file tobisaki.dat, the order file
// download.vrn and the estimate list send2.dat in the send directory, the package-linkage file
// RENDOU\BUPKG.FIL in VORNDir and the hand-over output file BEX_OUT.DAT in the send directory —
// written from the estimate lines (WBXMR01) or the genuine part-number list (WBXMR20).
//
// Every writer opens, fills and closes its file within one call and returns what happened. A
// writer that fails takes back what it wrote: a file written from scratch is removed, an
// appended file is cut back to its length before the call; so no partial request and no partial
// hand-over is ever left for the other programs. Field widths count bytes of the Shift-JIS form,
// but for the order file's comment, which takes 10 characters.
#ifndef MAIN_ORDERING_BAS_WBXMRUOE_H_
#define MAIN_ORDERING_BAS_WBXMRUOE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace ordering {

// What the request file asks for.
enum UoeRequestKind : std::int16_t {
  kRequestOrder = 1,     // an order (also the sales request of send class 2)
  kRequestStock = 2,     // a stock enquiry
  kRequestEstimate = 3,  // an estimate enquiry
};

// The file names as the writers create them, and the order file as the pending-request test
// names it (one file: names are looked up without case).
inline constexpr char kTobisakiFile[] = "tobisaki.dat";
inline constexpr char kDownloadFile[] = "download.vrn";
inline constexpr char kSend2File[] = "send2.dat";
inline constexpr char kPendingMarker[] = "DOWNLOAD.VRN";
inline constexpr char kBexOutFile[] = "BEX_OUT.DAT";

// --- export part numbers: the goods number without its hyphens, as the exchange files carry it
// Estimate lines: the trimmed number not empty, holding "-" and no half-width katakana; then the
// first 5 and the last 5 characters (11 or fewer), or the first 5, the 7th to 11th and the last
// 2. None when the rule does not apply.
std::optional<std::string> ExportPartNoA(std::string_view stored);
// Genuine list: no half-width katakana and at least 11 characters trimmed; the first 5, the 7th
// to 11th, then nothing (11), the last character (13) or the last 2 (any other length).
std::optional<std::string> ExportPartNoB(std::string_view stored);
// Estimate lines of the hand-over output: the 1st to 5th, 7th to 11th and 13th to 14th
// characters, as far as they exist.
std::string ExportPartNoC(std::string_view stored);

// --- the request: each shows its own failure (style 16, gstrTitle) and returns it
// tobisaki.dat with the kind as its one line; with send class 1 or 4 the order-entry program is
// started when it is not running (gblnUoeStarted then tells the exchange to wait for it).
core::Status WriteTobisaki(common::Bxmr& b, std::int16_t kind);
// download.vrn, one line per row with a quantity and an export part number: 99 bytes when the
// comment is single-byte (it takes 10 characters).
core::Status WriteDownloadFromWbxmr01(common::Bxmr& b);
core::Status WriteDownloadFromWbxmr20(common::Bxmr& b);
// What that order file would leave out of the list the screen shows, looked at before anything
// is written: every row without a quantity or without an export part number, named as the
// screen's "NO" column shows it ("NO.3"; a row without a number of its own "NO.3の下の行", or
// "先頭の行" before any numbered one). A list that cannot be read, or a row that the order file
// could not hold, is shown as the order file's failure.
struct LeftOutRow {
  std::string name;
  bool no_part_no = false;
  bool no_quantity = false;
};
struct DownloadSurvey {
  int rows = 0;  // the rows of the list
  std::vector<LeftOutRow> left_out;
};
core::Result<DownloadSurvey> SurveyDownloadFromWbxmr01(common::Bxmr& b);
core::Result<DownloadSurvey> SurveyDownloadFromWbxmr20(common::Bxmr& b);
// send2.dat, one 83-byte line per row of the genuine list with a goods number and a quantity.
core::Status WriteSend2FromWbxmr20(common::Bxmr& b);

// --- the package-linkage file: one header and detail records of 25 slots appended; shows the
// failure's description and returns it.
core::Status WriteRendouFromWbxmr01(common::Bxmr& b);
core::Status WriteRendouFromWbxmr20(common::Bxmr& b);

// --- the hand-over output file: 64-byte lines appended. Nothing is shown: the caller, which is
// leaving a screen or ending the program, reports a failure.
core::Status WriteBexOutFromWbxmr01(common::Bxmr& b);
core::Status WriteBexOutFromWbxmr20(common::Bxmr& b);

// The box a caller shows when the hand-over output could not be written.
void ShowBexOutFailure(common::Bxmr& b, const core::Status& failure);

// The file of the send directory (one "\" between them, whatever the setting ends in).
std::string SendDirFile(const common::Bxmr& b, std::string_view name);

}  // namespace ordering

#endif  // MAIN_ORDERING_BAS_WBXMRUOE_H_
