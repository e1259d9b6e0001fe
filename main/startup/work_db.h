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

namespace startup {

// Deletes the left-over copies, takes the first free slot, copies the template into it and sets
// gstrInstanceNo, gstrWorkDbPath and gstrWorkLdbPath. Returns "\BEX_n.MDB"; nullopt when the
// program ended (no free slot, or no template: a box says so first).
std::optional<std::string> PrepareWorkDB(common::Bxmr& b);

// The start-up preparation: opens the copy, empties the estimate lines, vehicle header, chosen
// and offered goods groups and notes, compacts the copy and opens it again as gdbWork. A failed
// compaction keeps the uncompacted copy. False when the program ended because the copy cannot be
// opened (a box says so first).
bool PrepareWorkDbForRun(common::Bxmr& b);

// Closes gdbWork, deletes the copy and lets go of the slot. Failures are passed over.
void CloseWorkDB(common::Bxmr& b);

}  // namespace startup

#endif  // MAIN_STARTUP_WORK_DB_H_
