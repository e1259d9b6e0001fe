// baswBxmr03: the module of the part-number selection screen fWBxmr03 — the pending-line driver,
// the commit of the clerk's marks with the write-back into the estimate lines and their notes
// rows, the other goods' vehicle filter and the displacement list of the vehicle re-entry.
//
// The lines waiting for the clerk's choice are the WBXMR01 rows in translation state '2'. The
// driver lists the first of them (by CID) into the candidate table of its goods kind; the
// commit writes the first marked candidate into the line and every further one into a new line
// directly after it, within the estimate's 150 lines, as one transaction. The procedures reach
// the screen through SelectionForm(b) and pass over what they would do on it while it is not
// loaded; they reach the main window through common::MainWindow.
#ifndef MAIN_SELECTION_BAS_WBXMR03_H_
#define MAIN_SELECTION_BAS_WBXMR03_H_

#include <cstdint>
#include <memory>
#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/workdb/database.h"

namespace selection {

// The messages of the selection (ShowMessage).
inline constexpr int kMsgBadYearMonth = 1;     // "年月の範囲外です。"
inline constexpr int kMsgOutOfRange = 10;      // "範囲外が選択されました。"
inline constexpr int kMsgTooManyLines = 14;    // "検索データが150件を超えます。"
inline constexpr int kMsgTooManyRecords = 28;  // "１００件以上存在します。…"

// The goods number of a line whose candidates the clerk left unmarked.
inline constexpr char kNoneChosen[] = "選択されませんでした";

// Whether a goods code (or a kind code) is of other goods: its first two characters are none of
// "03" (bulbs), "07" (chemicals) and "09" (batteries).
bool IsOtherGoods(const std::string& code);

// The candidate table of a goods kind on screen: 1 "SHO_TBLS", 2 "CHM_TBL", 3 "BAT_TBLS",
// 4 "BLV_TBLS"; "" for any other kind (nothing listed).
std::string CandidateTable(std::int16_t goods_kind);

// --- the pending-line driver
// Lists the first line in state '2' (by CID) into the candidate table of its kind and shows its
// grid; a line that cannot be listed is marked as without goods (no record of its part code) or
// put back to '0' (a goods file that cannot be used: its status box), and the next one is
// taken. With no line left: the main window's list, total, vehicle boxes and focus are handed
// back and fWBxmr03 is unloaded.
void ProcessPendingLines(common::Bxmr& b);
// TSIBO.BTR for the goods group of `goods_code` (its first two characters and a blank): 1 when
// the group has no narrowing record (the key field of gudtTsibo is then blank), 0 otherwise, -1
// after a trapped failure (its status box) or for a file at fault (missing, damaged, a read that
// fails: its status box naming the file, once per translation run, and the key field blank), so
// that no narrowing is offered.
std::int16_t FindInTsibo(common::Bxmr& b, const std::string& goods_code);
// The commit of a close: the marks of the line on screen, unless it has been committed already.
void CloseGoodsSelection(common::Bxmr& b);
// The hand-back to the main window: the list refreshed, the total, the year-month,
// displacement and chassis number into its boxes, the focus into its part-code box.
void HandBackToMainWindow(common::Bxmr& b);

// --- the commit
// Marks (mode 1), unmarks (2) or toggles (0) the candidate `number` of `table`, or with number
// 0 commits the marks of the line on screen. 1: the caller stops (a row changed, the number not
// found — message 10 —, or the commit did not go on: the estimate full, the line listed again);
// 0: the line was committed and the caller goes on with the next line.
std::int16_t ToggleCandidate(common::Bxmr& b, const std::string& table, std::int16_t number,
                             std::int16_t mode);
// The commit of the OK button: `marked` 1 when the table has marked rows. With none the line
// reads "選択されませんでした" and is translated. 1 when the commit stopped at the 150-line
// limit (the screen has been closed), else 0.
std::int16_t CommitCandidateRow(common::Bxmr& b, std::int16_t marked, const std::string& table);
// The commit of a close: the marks of the line on screen; with none the line goes back to '0'.
// Every line still in '2' goes back to '0' afterwards. 1 at the 150-line limit, else 0; an empty
// table name does nothing.
std::int16_t CommitCandidateTable(common::Bxmr& b, const std::string& table);
// Parks the lines after line `cid` above the estimate (from one past the higher of 150 and the
// highest CID), so that `marks` - 1 further lines fit in after it; `full` := 1 when they cannot
// all be added to the `lines` lines of the estimate.
core::Status CheckLineCapacity(common::Bxmr& b, int marks, int lines, std::int16_t cid,
                               std::int16_t& full);
// Gives the lines after line `cid` consecutive CIDs and the lines with a part code the next
// display numbers.
core::Status RenumberLines(common::Bxmr& b, std::int16_t cid);

// --- the write-back
// The record sets of one commit: the pending line and the marked candidate rows (in RECID
// order), and the pending line's goods code, part code, part name and quantity, which further
// lines repeat.
struct CommitSets {
  std::unique_ptr<workdb::Recordset> grsSelLine;
  std::unique_ptr<workdb::Recordset> grsSelCandidates;
  std::string shocode, partsno, ptsname, suryo;
};
// Writes the current marked row of `sets` into the pending line (write_mode 0) or into a new
// line with CID `new_cid` after it (1), then moves to the next marked row and files the chosen
// goods' notes rows under the line's new notes number. Other goods whose row names a condition
// are asked for their current goods number. The first failure is returned (the caller rolls the
// commit back).
core::Status WriteSelectedGoods(common::Bxmr& b, CommitSets& sets, std::int16_t write_mode,
                                std::int16_t new_cid);
// Files every row of the kind's candidate table that carries `goods_no` as a TOKKI_TBL row under
// `tokki_id` (kind code "03" bulbs, "07" chemicals, "09" batteries, else other goods).
core::Status AddTokkiRows(common::Bxmr& b, std::int16_t tokki_id, const std::string& goods_no,
                          const std::string& kind_code);

// --- the other goods' vehicle filter and the vehicle re-entry
// Rebuilds SHO_TBLS from SHO_TBL for the displacement gstrHaikir and the year-month
// gstrYearMonth. No candidate of the displacement: the line is without goods and the next line
// is listed. One fitting candidate: it is written into the line (as a commit) and the next line
// is listed. None or several: they stay on screen with their count, the displacement list open.
void FilterOtherGoodsByVehicle(common::Bxmr& b);
// Whether a candidate bounded by the stored adoption and abolition values `saiyou`, `haishi`
// (YYMM, a year YY alone, or blank) fits the year-month `year_month` (YYYY or YYYYMM).
bool FitsYearMonth(const std::string& year_month, const std::string& saiyou,
                   const std::string& haishi);
// The displacement list of the screen from KYCRN.BTR (mode 1): an empty entry and the car's
// displacements, the list enabled. 0 filled (or nothing to read), 1 the car is not in the file,
// -1 the file cannot be read (its status box).
std::int16_t LoadCarCapaList(common::Bxmr& b, std::int16_t mode, std::string& maker_code,
                             std::string& car_name);

}  // namespace selection

#endif  // MAIN_SELECTION_BAS_WBXMR03_H_
