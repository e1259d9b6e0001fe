/*
 * Prepares the disk before the memory: the database file is replaced, then opened, indexed and, on
 * request, given a longer log. `b` keeps the address of `app`, and its record manager a reference
 * to `root`, so both must outlive its use.
 */
#include "bench/support/program_state.h"

#include <filesystem>
#include <memory>

#include "main/common/bas_btrieve.h"
#include "main/startup/work_db.h"
#include "platform/recmgr/recmgr.h"

namespace bench {

void SetUpProgramState(common::Bxmr& b, const winapi::Root& root, const std::string& root_dir,
                       const std::string& templ, const std::string& data_dir, workdb::OpenMode mode,
                       forms::Application& app, common::MappedRowSourceProvider& rows,
                       bool grow_log) {
  const std::string vorn = root_dir + "/C/VORN";
  std::filesystem::create_directories(vorn);
  // copy_file fails when the target exists, so an earlier run's copy goes first; a missing one is
  // no error.
  std::filesystem::remove(vorn + "/BEX_1.MDB");
  std::filesystem::copy_file(templ, vorn + "/BEX_1.MDB");
  common::BxmrState& g = b.g;
  g.gstrVornDir = "C:\\VORN";
  g.gstrWorkDbName = "\\BEX_1.MDB";
  g.gstrDataDir = data_dir;
  g.gdbWork = workdb::Database::Open(vorn + "/BEX_1.MDB", mode).value();
  startup::IndexEstimateLines(g.gdbWork);
  startup::IndexGenuineList(g.gdbWork);
  // As the start-up leaves it.
  if (grow_log) {
    // Unknown free space counts as 0, and a failed growth does not stop the set-up.
    g.gdbWork.GrowLog(b.host.FreeSpace(g.gstrVornDir + g.gstrWorkDbName).value_or(0)).IgnoreError();
  }
  g.btr = std::make_unique<recmgr::RecordManager>(
      [&root](std::string_view p) { return root.Map(p).value_or(std::string()); });
  app.SetRowSourceProvider(&rows);
  b.app = &app;
  // As the start-up sets it: the catalogue files asked after once per turn of the loop.
  common::CheckCatalogOncePerTurn(b);
}

}  // namespace bench
