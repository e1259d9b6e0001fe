// One print job through the report engine: the template of VORNDir, every table of it pointed at
// this run's work-database copy, one copy on the program's current printer. The estimate, the
// goods lists and the genuine part-number list print through it.
#ifndef MAIN_COMMON_PRINT_JOB_H_
#define MAIN_COMMON_PRINT_JOB_H_

#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace common {

// One print job on `template_path` with every table at gstrVornDir + gstrWorkDbName, on the
// current printer (empty names when the program has no printer). Stops at the first failure and
// returns it; the job and the engine are closed in every case.
core::Status RunPrintJob(Bxmr& b, const std::string& template_path);

}  // namespace common

#endif  // MAIN_COMMON_PRINT_JOB_H_
