#include "main/startup/work_db.h"

#include "platform/workdb/database.h"
#include "platform/workdb/lock_file.h"

namespace startup {
namespace {

constexpr char kCr[] = "\r";

std::string SlotPath(const common::Bxmr& b, int n, const char* ext) {
  return b.g.gstrVornDir + "\\BEX_" + std::to_string(n) + ext;
}

std::string InVornDir(const common::Bxmr& b, const std::string& name) {
  const std::string& dir = b.g.gstrVornDir;
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

void CannotOpenCopy(common::Bxmr& b, const std::string& path) {
  b.host.MsgBox("作業データベースを開けません。" + std::string(kCr) + path, forms::kMbCritical,
                common::kFixedTitle);
  b.host.EndProgram();
}

}  // namespace

std::optional<std::string> PrepareWorkDB(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  // 1. Left-overs: a copy is deleted only while this program holds its lock, so the copy of a
  // running program (which holds its lock for its whole run) stays untouched.
  for (int n = 1; n <= 9; ++n) {
    core::Result<workdb::LockFile> lock =
        workdb::LockFile::Acquire(b.host.HostPath(SlotPath(b, n, ".LDB")));
    if (!lock.ok()) continue;
    b.host.Kill(SlotPath(b, n, ".MDB")).IgnoreError();
    lock.value().Release();
  }

  // 2. The first slot whose lock this program gets and whose copy is gone.
  int slot = 0;
  for (int n = 1; n <= 9 && slot == 0; ++n) {
    core::Result<workdb::LockFile> lock =
        workdb::LockFile::Acquire(b.host.HostPath(SlotPath(b, n, ".LDB")));
    if (!lock.ok()) continue;
    if (!b.host.Dir(SlotPath(b, n, ".MDB")).empty()) {
      // Free, but its left-over could not be deleted.
      b.host.MsgBox("ファイルを削除できません。", forms::kMbCritical, common::kFixedTitle);
      lock.value().Release();
      continue;
    }
    g.slot_lock = std::move(lock.value());
    slot = n;
  }
  // 3. Every slot in use.
  if (slot == 0) {
    b.host.MsgBox("VORNのディレクトリの「*.MDB」のファイルを削除してください。", forms::kMbCritical,
                  common::kFixedTitle);
    b.host.EndProgram();
    return std::nullopt;
  }

  // 4. This run's names.
  g.gstrInstanceNo = std::to_string(slot);
  g.gstrWorkDbPath = SlotPath(b, slot, ".MDB");
  g.gstrWorkLdbPath = SlotPath(b, slot, ".LDB");

  // 5. The copy of the template.
  const std::string templ = InVornDir(b, "BEX1.MDB");
  if (b.host.Dir(templ).empty()) {
    b.host.MsgBox("作業データベースのひな形がありません。" + std::string(kCr) + templ,
                  forms::kMbCritical, common::kFixedTitle);
    g.slot_lock.Release();
    b.host.EndProgram();
    return std::nullopt;
  }
  // A failed copy shows when the copy is opened.
  b.host.FileCopy(templ, g.gstrWorkDbPath).IgnoreError();
  return "\\BEX_" + std::to_string(slot) + ".MDB";
}

bool PrepareWorkDbForRun(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  const std::string copy = g.gstrVornDir + g.gstrWorkDbName;
  const std::string host_copy = b.host.HostPath(copy);

  core::Result<workdb::Database> db = workdb::Database::Open(host_copy);
  if (!db.ok()) {
    CannotOpenCopy(b, copy);
    return false;
  }
  for (const char* table : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    db.value().Execute(std::string("DELETE FROM ") + table).IgnoreError();
  }
  db.value().Close();

  // Compaction through bextbl2.mdb, a name all copies share: its lock keeps two programs that
  // start at once apart, and a compaction that fails (a left-over bextbl2.mdb, say) keeps the
  // uncompacted copy rather than putting somebody else's file in its place.
  const std::string temp = InVornDir(b, "bextbl2.mdb");
  core::Result<workdb::LockFile> temp_lock =
      workdb::LockFile::Acquire(b.host.HostPath(InVornDir(b, "bextbl2.ldb")));
  if (temp_lock.ok()) {
    const std::string host_temp = b.host.HostPath(temp);
    if (workdb::CompactDatabase(host_copy, host_temp).ok()) {
      if (!b.host.Rename(temp, copy).ok()) b.host.Kill(temp).IgnoreError();
    }
    temp_lock.value().Release();
  }

  db = workdb::Database::Open(b.host.HostPath(copy));
  if (!db.ok()) {
    CannotOpenCopy(b, copy);
    return false;
  }
  g.gdbWork = std::move(db.value());
  return true;
}

void CloseWorkDB(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  g.gdbWork.Close();
  if (!g.gstrWorkDbPath.empty() && !b.host.Dir(g.gstrWorkDbPath).empty()) {
    b.host.Kill(g.gstrWorkDbPath).IgnoreError();
  }
  // Letting go of the slot's lock deletes BEX_n.LDB.
  g.slot_lock.Release();
  if (!g.gstrWorkLdbPath.empty() && !b.host.Dir(g.gstrWorkLdbPath).empty()) {
    b.host.Kill(g.gstrWorkLdbPath).IgnoreError();
  }
}

}  // namespace startup
