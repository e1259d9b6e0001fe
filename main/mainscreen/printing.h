// Printing of the estimate and of the candidate goods lists through the report engine.
//
// Each print writes the print fields of the vehicle header into HED_TBL, opens a job on a template
// of VORNDir, points every table of it at this run's work-database copy (gstrVornDir +
// gstrWorkDbName) and prints it on the program's current printer. A failure anywhere (no printer,
// a template the engine cannot open, a table it cannot read, the work database) is shown in one
// box with the failure's text, style 16, titled gstrTitle; the job and the engine are closed in
// every case. A header row that the print had to add to an empty HED_TBL is removed again
// afterwards, printed or not.
#ifndef MAIN_MAINSCREEN_PRINTING_H_
#define MAIN_MAINSCREEN_PRINTING_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/workdb/database.h"

namespace mainscreen {

// Prints the estimate (WBEX01.RPT). `line_count` and `total` are the captions of the main
// window's line-count and total labels: a line count of 0 (or an empty caption) prints nothing
// and leaves HED_TBL as it is.
void PrintEstimateReport(common::Bxmr& b, std::string_view line_count, std::string_view total);

// Prints the candidate goods of the part-number selection by gintGoodsKind and gstrMkrCode
// (GoodsReportTemplate). The note of every SHO_TBLS row with a non-blank BXMRTOKKI is first
// spread over its three report columns (SplitTokkiText, width "85").
void PrintGoodsReport(common::Bxmr& b);

// The template of a goods list, with its leading "\": "\CHM.RPT" (kind 2), "\BAT.RPT" (3),
// "\BLV.RPT" (4); any other kind "\SHOSN.RPT" for the makers identified by chassis number (MA,
// HN, SU), "\SHOTB.RPT" otherwise.
std::string GoodsReportTemplate(std::int16_t goods_kind, std::string_view maker_code);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_PRINTING_H_
