// The program's state as its start-up leaves it, for the benchmarks that drive its screens.
#ifndef BENCH_SUPPORT_PROGRAM_STATE_H_
#define BENCH_SUPPORT_PROGRAM_STATE_H_

#include <string>

#include "main/common/bxmr.h"
#include "main/common/row_sources.h"
#include "platform/forms/application.h"
#include "platform/winapi/paths.h"
#include "platform/workdb/database.h"

namespace bench {

// A fresh copy of the work-database template `templ` as C:\VORN\BEX_1.MDB of the installation
// in the folder `root_dir` (mapped by `root`), opened as `mode` and indexed as the start-up does;
// the catalogue in `data_dir` (a Windows path), read by a record manager on the drive map that
// asks after each file once per turn of the loop, as the start-up sets it; the
// application `app` with the data controls' rows of `rows`. The copy's log is grown ahead as
// the start-up grows it unless `grow_log` is false.
void SetUpProgramState(common::Bxmr& b, const winapi::Root& root, const std::string& root_dir,
                       const std::string& templ, const std::string& data_dir, workdb::OpenMode mode,
                       forms::Application& app, common::MappedRowSourceProvider& rows,
                       bool grow_log = true);

}  // namespace bench

#endif  // BENCH_SUPPORT_PROGRAM_STATE_H_
