#include "main/startup/work_db.h"

#include "main/common/bas_common.h"
#include "platform/workdb/database.h"
#include "platform/workdb/lock_file.h"
#include "platform/workdb/template_schema.h"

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

// A box of the work database's preparation. Without VORNDir the settings box has told the
// cause already, and this one would only name a file in the root of a drive that nobody meant:
// the settings box stands alone.
void Tell(common::Bxmr& b, const std::string& text) {
  if (b.g.gstrVornDir.empty()) return;
  b.host.MsgBox(text, forms::kMbCritical, common::kFixedTitle);
}

void CannotOpenCopy(common::Bxmr& b, const std::string& path) {
  Tell(b, "作業データベースを開けません。" + std::string(kCr) + path);
  b.host.EndProgram();
}

// What the engine may have left beside a copy: a journal or log that a later open of a new copy
// under the same name would play back into it.
void DeleteBeside(common::Bxmr& b, const std::string& mdb) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (!b.host.Dir(mdb + suffix).empty()) b.host.Kill(mdb + suffix).IgnoreError();
  }
}

// A copy and what the engine may have left beside it.
void DeleteCopy(common::Bxmr& b, const std::string& mdb) {
  if (!b.host.Dir(mdb).empty()) b.host.Kill(mdb).IgnoreError();
  DeleteBeside(b, mdb);
}

// The copy of the template is a whole database with every table and column the program uses.
// Opening it and listing its tables read the first pages alone: a damaged page of a table (a
// template zeroed or overwritten in places) would show only at that table's first read, and
// refuse every line of the run.
core::Status CheckCopy(common::Bxmr& b, const std::string& path) {
  core::Result<workdb::Database> db =
      workdb::Database::Open(b.host.HostPath(path), workdb::OpenMode::kPrivateCopy);
  if (!db.ok()) return db.status();
  core::Status whole = db.value().CheckIntegrity();
  if (!whole.ok()) return whole;
  return db.value().CheckTables(workdb::TemplateSchemaSql());
}

}  // namespace

std::optional<std::string> PrepareWorkDB(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  // 1. Left-overs: a copy is deleted only while this program holds its lock, so the copy of a
  // running program (which holds its lock for its whole run) stays untouched. The illustration
  // pair that a copy of the slot's instance number, killed in the viewer, left half written goes
  // the same way: no running program has the number.
  for (int n = 1; n <= 9; ++n) {
    core::Result<workdb::LockFile> lock =
        workdb::LockFile::Acquire(b.host.HostPath(SlotPath(b, n, ".LDB")));
    if (!lock.ok()) continue;
    DeleteCopy(b, SlotPath(b, n, ".MDB"));
    for (const char* extension : {".BMP", ".LOC"}) {
      const std::string left =
          common::IllustTempFile(b, std::to_string(n), extension) + common::kNewIllustSuffix;
      if (!b.host.Dir(left).empty()) b.host.Kill(left).IgnoreError();
    }
    lock.value().Release();
  }

  // 2. The first slot whose lock this program gets and whose copy is gone. A lock file that
  // cannot be made tells a directory this program may not write in.
  int slot = 0;
  bool unwritable = false;
  for (int n = 1; n <= 9 && slot == 0; ++n) {
    core::Result<workdb::LockFile> lock =
        workdb::LockFile::Acquire(b.host.HostPath(SlotPath(b, n, ".LDB")));
    if (!lock.ok()) {
      unwritable = unwritable || lock.status().code() == workdb::kErrPathAccess;
      continue;
    }
    if (!b.host.Dir(SlotPath(b, n, ".MDB")).empty()) {
      // Free, but its left-over could not be deleted.
      Tell(b, "ファイルを削除できません。");
      lock.value().Release();
      continue;
    }
    g.slot_lock = std::move(lock.value());
    slot = n;
  }
  // 3. Every slot in use, or none to be had in a directory that cannot be written.
  if (slot == 0) {
    Tell(b, unwritable ? "VORNのディレクトリに書き込めません。" + std::string(kCr) + g.gstrVornDir
                       : std::string("VORNのディレクトリの「*.MDB」のファイルを削除してください。"));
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
    Tell(b, "作業データベースのひな形がありません。" + std::string(kCr) + templ);
    g.slot_lock.Release();
    b.host.EndProgram();
    return std::nullopt;
  }
  // The copy must have been made whole and be a database of the template's tables: an empty
  // or foreign file, or a copy cut short by a full disk, would take every line written without a
  // word and show none.
  core::Status copied = b.host.FileCopy(templ, g.gstrWorkDbPath);
  if (copied.ok()) copied = CheckCopy(b, g.gstrWorkDbPath);
  if (!copied.ok()) {
    DeleteCopy(b, g.gstrWorkDbPath);
    g.slot_lock.Release();
    CannotOpenCopy(b, g.gstrWorkDbPath);
    return std::nullopt;
  }
  return "\\BEX_" + std::to_string(slot) + ".MDB";
}

bool PrepareWorkDbForRun(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  const std::string copy = g.gstrVornDir + g.gstrWorkDbName;
  const std::string host_copy = b.host.HostPath(copy);

  core::Result<workdb::Database> db =
      workdb::Database::Open(host_copy, workdb::OpenMode::kPrivateCopy);
  if (!db.ok()) {
    CannotOpenCopy(b, copy);
    return false;
  }
  for (const char* table : {"WBXMR01", "HED_TBL", "SELSHO_TBL", "ENTSHO_TBL", "TOKKI_TBL"}) {
    db.value().Execute(std::string("DELETE FROM ") + table).IgnoreError();
  }
  IndexEstimateLines(db.value());
  IndexGenuineList(db.value());
  db.value().Close();

  // Compaction through bextbl2.mdb, a name all copies share: its lock keeps two programs that
  // start at once apart. What lies there while this program holds the lock is left over from a
  // start that ended half way (bextbl2.mdb, or the compaction's temporary file beside it) and
  // would keep every later compaction off: it goes. A compaction that fails all the same keeps
  // the uncompacted copy.
  const std::string temp = InVornDir(b, "bextbl2.mdb");
  core::Result<workdb::LockFile> temp_lock =
      workdb::LockFile::Acquire(b.host.HostPath(InVornDir(b, "bextbl2.ldb")));
  if (temp_lock.ok()) {
    DeleteCopy(b, temp);
    if (!b.host.Dir(temp + ".tmp*").empty()) b.host.Kill(temp + ".tmp*").IgnoreError();
    const std::string host_temp = b.host.HostPath(temp);
    if (workdb::CompactDatabase(host_copy, host_temp, workdb::OpenMode::kPrivateCopy).ok()) {
      // The compacted file holds all the copy had, its log included (a disk that refused to
      // write the log back when the copy closed leaves it beside it): the log goes, so that it
      // is never played into the compacted file that takes the copy's name.
      DeleteBeside(b, copy);
      if (!b.host.Rename(temp, copy).ok()) b.host.Kill(temp).IgnoreError();
    }
    temp_lock.value().Release();
  }

  db = workdb::Database::Open(b.host.HostPath(copy), workdb::OpenMode::kPrivateCopy);
  if (!db.ok()) {
    CannotOpenCopy(b, copy);
    return false;
  }
  g.gdbWork = std::move(db.value());
  // The log made as long as the run's writes make it, so that the first translation does not
  // lengthen it page by page, where the drive has the room for it and a wide margin beyond.
  // Nothing waits on it: where the drive has not the room, or refuses it part way (the growth
  // then gives back what it wrote), the log grows as it is written, and a write of the run that
  // the drive refuses then is told where it is refused.
  g.gdbWork.GrowLog(b.host.FreeSpace(copy).value_or(0)).IgnoreError();
  return true;
}

void IndexEstimateLines(workdb::Database& db) {
  db.Execute("CREATE INDEX IF NOT EXISTS BXMR_WBXMR01_CID ON WBXMR01 (CID)").IgnoreError();
  // The estimate's total adds up the amounts of the translated lines alone (HONFLG <> '0'); it is
  // shown after every line typed and every key of a quantity. Only the translated lines are in
  // this index, with their amounts, so the sum reads those and not the whole of every line.
  db.Execute(
        "CREATE INDEX IF NOT EXISTS BXMR_WBXMR01_TOTAL ON WBXMR01 (HONFLG, SUBCALC)"
        " WHERE HONFLG <> '0'")
      .IgnoreError();
  // Every translated line takes the next notes number after the greatest there. Only the
  // numbered lines are in this index, so it hands no whole read of the lines its order, and the
  // greatest number is its last entry.
  db.Execute(
        "CREATE INDEX IF NOT EXISTS BXMR_WBXMR01_NOTES ON WBXMR01 (TOKKIID)"
        " WHERE TOKKIID IS NOT NULL")
      .IgnoreError();
}

void IndexGenuineList(workdb::Database& db) {
  // The genuine list reads its lines by CID (the line a quantity goes to, the renumbering after
  // a delete); without the index each such read walked every line.
  db.Execute("CREATE INDEX IF NOT EXISTS BXMR_WBXMR20_CID ON WBXMR20 (CID)").IgnoreError();
}

void CloseWorkDB(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  g.gdbWork.Close();
  if (!g.gstrWorkDbPath.empty()) DeleteCopy(b, g.gstrWorkDbPath);
  // Letting go of the slot's lock deletes BEX_n.LDB.
  g.slot_lock.Release();
  if (!g.gstrWorkLdbPath.empty() && !b.host.Dir(g.gstrWorkLdbPath).empty()) {
    b.host.Kill(g.gstrWorkLdbPath).IgnoreError();
  }
}

}  // namespace startup
