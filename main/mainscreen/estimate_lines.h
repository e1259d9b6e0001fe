// The estimate lines of the main window: the append of a new line, the prefix search of the
// part-code catalogue, the line amount, the total, deletion and renumbering, the line cursor.
//
// The lines are the rows of WBXMR01 in the open work database (gdbWork); the main window
// fWBxmr01 shows them through its data control Data1, whose position is the line cursor: a line,
// or the position after the last line where a new part code is typed. Every procedure finds the
// main window through b.app by its name; where it is not loaded (a test of the database side
// alone) the steps on its controls are passed over. Lines are read in CID order.
//
// A failing read is passed over, as the screens expect. A write of the estimate that the work
// database refuses is not: every change of the lines is one transaction (ChangeEstimate), kept
// whole or undone, and its failure shown in a box. The line counters gintCurRow and
// gintRowCount of the program state are kept as described at each procedure.
#ifndef MAIN_MAINSCREEN_ESTIMATE_LINES_H_
#define MAIN_MAINSCREEN_ESTIMATE_LINES_H_

#include <cstdint>
#include <functional>
#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"
#include "platform/forms/grid.h"

namespace mainscreen {

// The most lines an estimate holds (candidate rows without a display number count too).
inline constexpr int kMaxEstimateLines = 150;

// The messages of the estimate lines (ShowMessage).
inline constexpr int kMsgTotalTooLarge = 8;  // "摘要合計が10,000,000円を超えています。"
inline constexpr int kMsgPartCodeNotFound = 13;  // "該当部品ｺｰﾄﾞは登録されてません。"
inline constexpr int kMsgTooManyLines = 14;  // "検索データが150件を超えます。"
inline constexpr int kMsgNoOverwrite = 16;   // "部品コードの上書きは出来ません。"

// Appends one line for the catalogue record in gudtPcdnm: CID = rows + 1, DSPCID = the last
// display number + 1 (1 when no line has one yet), SHOCODE and PTSNAME from gudtPcdnm, PARTSNO
// and SURYO as given, HONFLG "0". gintCurRow := the new CID. With 150 rows present message 14 is
// shown, the focus goes to txtBuCode and nothing is added (gintCurRow is then 151). Data1 is
// refreshed afterwards (the cursor on line 1). A write the work database refuses adds nothing
// either: its box (ShowFailure) is shown, the focus goes to txtBuCode and gintCurRow is 151.
// The one appender of new lines of the program. True when the line was added: a caller that adds
// more lines stops on false, not on gintCurRow, which the main grid's row action may have set to
// its current line while message 14 was shown.
bool AddEstimateLine(common::Bxmr& b, std::string& part_code, std::string& quantity);

// The prefix search of PCDNM.BTR for `code` (one trailing "*" dropped): WBXMR40 is filled with
// the matching codes and `quantity` ("0" when empty); one match becomes a line at once (the
// cursor then on it, the focus in txtcount), several open fWBxmr40 with PCDNM.BTR closed.
// Returns 0 when lines were added or the dialog shown, 1 when no code matches (none at or after
// the typed one included), -1 when the catalogue could not be opened or read (the record-manager
// box naming the file has been shown, only at the first code: ReportCatalogFaultOnce), and
// nothing is offered. On return `code` holds the last matching code.
std::int16_t FillWbxmr40FromPcdnm(common::Bxmr& b, std::string& code, std::string& quantity);

// New-line mode of the insert command: the part-code box looked up and added, message 13 when
// nothing matches, lblColCount from the row count of WBXMR01.
void InsertPartCode(common::Bxmr& b);

// The number of rows in WBXMR01 (0 when it cannot be read).
int CountEstimateLines(common::Bxmr& b);

// The line amount of a quantity text and a price text (TEKIYOU, blanks and thousands
// separators allowed): whole quantity × whole price, in 64 bits. `suryo` receives the quantity
// text as stored ("####": "" for 0 or an empty text).
std::int64_t LineAmount(std::string_view quantity_text, std::string_view price_text,
                        std::string& suryo);

// Writes txtcount into the current line of Data1: SURYO and SUBCALC (LineAmount with the line's
// TEKIYOU), both or neither (ChangeEstimate). Nothing without a current line.
void CommitQuantity(common::Bxmr& b);

// The total of the translated lines (state not '0') into lblTekiTotal: "" below 1,
// "#,###,###,###" up to 9,999,999, else message 8 and "9,999,999".
void ShowEstimateTotal(common::Bxmr& b);

// Re-reads the list, shows the row count, empties the entry fields and leaves the cursor after
// the last line (new-line mode). A failure ends the refresh and is returned.
core::Status RefreshMainGrid(common::Bxmr& b);

// Returns the lines in state '2' (state 0) or '3' (any other state) to state '0', all or none
// (ChangeEstimate).
void ResetPendingLines(common::Bxmr& b, std::int16_t& state);

// Up (38) or Down (40) on the record set of a list: gintRowCount := its record count and the
// set moves one row. Up from the first row stays there and from after the last row goes back to
// the last; Down from the last row goes after it (no current row). gintCurRow := the new 1-based
// position (0 without a current row).
void MoveRowByKey(common::Bxmr& b, forms::Recordset& rows, int key_code);

// Up (38) or Down (40): moves the cursor one line and loads the line into txtBuCode, txtcount
// and lblBBango (emptied after the last line). gintRowCount := the row count, gintCurRow := the
// new 1-based position (0 after the last line).
void MoveToLine(common::Bxmr& b, int key_code);

// Deletes the line whose CID is gintCurRow, its notes rows when no other line shares them, and
// gives its display number to a following candidate row without one. Returns the first write
// that failed; the caller runs it in one change of the estimate with the renumbering.
core::Status DeleteLine(common::Bxmr& b);
// CID 1..n and display numbers 1..m (candidate rows stay without one) in CID order;
// gintRowCount and lblColCount := n ("" when empty). Returns the first write that failed.
core::Status RenumberCids(common::Bxmr& b);
// CID 1..k of the notes rows of TOKKI_TBL. Returns the first write that failed.
core::Status RenumberTokkiCids(common::Bxmr& b);

// Runs the writes of one change of the estimate in one transaction: all of them are kept, or,
// when one fails, none: the box of ShowFailure says so and Data1 reads the list again. True when
// they were kept. CommitQuantity and ResetPendingLines make their changes through it.
bool ChangeEstimate(common::Bxmr& b, const std::function<core::Status()>& writes);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_ESTIMATE_LINES_H_
