// The work database: this run's private copy BEX_n.MDB of the template BEX1.MDB in VORNDir.
//
// A slot n (1..9) is held by this program's lock on BEX_n.LDB from PrepareWorkDB to CloseWorkDB.
// Copies whose lock nobody holds are left-overs of ended runs and are deleted at the next start;
// a copy whose lock is held belongs to a running program and is never touched. The lock is
// taken atomically, so two programs starting at once never share a slot.
#ifndef MAIN_STARTUP_WORK_DB_H_
#define MAIN_STARTUP_WORK_DB_H_

#include <optional>
#include <string>

#include "main/common/bxmr.h"
#include "platform/workdb/database.h"

namespace startup {

// Deletes the left-over copies (with any journal the engine left beside them), takes the first
// free slot, copies the template into it, checks that the copy is a whole database (no damaged
// page) with the template's tables and columns, and sets gstrInstanceNo, gstrWorkDbPath and
// gstrWorkLdbPath. Returns "\BEX_n.MDB"; nullopt when the program ended: no free slot, a VORNDir
// that cannot be written, no template, a copy that failed or is no such database (a box says
// which first).
std::optional<std::string> PrepareWorkDB(common::Bxmr& b);

// The start-up preparation: opens the copy, empties the estimate lines, vehicle header, chosen
// and offered goods groups and notes, compacts the copy and opens it again as gdbWork, the run's
// private copy (workdb::OpenMode::kPrivateCopy). The compaction's left-overs of an ended start
// are removed first; a compaction that fails all the same keeps the uncompacted copy. False when
// the program ended because the copy cannot be opened (a box says so first).
bool PrepareWorkDbForRun(common::Bxmr& b);

// Indexes the estimate lines of a copy (PrepareWorkDbForRun does it on the run's copy): by CID,
// as the lines are read by their CID one at a time and in CID order for the list, and without it
// each such read walks every line (lines of equal CID keep the order they were written in); and
// the translated lines' amounts alone, which the estimate's total adds up. A copy that cannot
// take them (a full disk) gives the same lines and total, slower: not a failure.
void IndexEstimateLines(workdb::Database& db);

// Indexes the genuine list of a copy by CID (PrepareWorkDbForRun does it on the run's copy), as
// its lines are read one at a time by their CID: a look-up then does not walk the lines listed.
// The list's lines are numbered in the order they are written and renumbered in that order, so
// a read in index order gives them as written. A copy that cannot take it reads the same, slower.
void IndexGenuineList(workdb::Database& db);

// Closes gdbWork, deletes the copy (and any journal beside it) and lets go of the slot.
// Failures are passed over.
void CloseWorkDB(common::Bxmr& b);

}  // namespace startup

#endif  // MAIN_STARTUP_WORK_DB_H_
