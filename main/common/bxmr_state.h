// The program-wide variables of Bxmrwin: one object per running program.
//
// Every screen and module of the program reads and writes this state; start-up fills the
// settings and the work database, the main screen the vehicle header. The object is created at
// program start (and afresh by each test), so nothing survives from one run to the next.
// Strings start empty, numbers at 0, flags false. Integers that the screens keep as 16-bit
// values are int16_t.
#ifndef MAIN_COMMON_BXMR_STATE_H_
#define MAIN_COMMON_BXMR_STATE_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/common/illustration_state.h"
#include "platform/bxmr32/export_library.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/workdb/database.h"
#include "platform/workdb/lock_file.h"
#include "platform/workdb/value.h"

namespace common {

// A position block of the record manager (the manager uses the first 128 bytes).
using PosBlock = std::array<char, 256>;

// One top-level window of the desktop, as the window list keeps it.
struct WindowInfo {
  std::uint64_t hwnd = 0;
  std::string title;
  std::string class_name;
  std::string exe;  // file name of the owning program, without path
  std::uint64_t parent = 0;
  bool visible = false;
};

// The fit memory of the other-goods walks: the last fitting record, the fitting records of the
// current walk in records 0..200, and their count (at most 200).
struct SyotbCache {
  recmgr::RecordBuffer<recmgr::SyotbRecord> last;
  std::array<recmgr::RecordBuffer<recmgr::SyotbRecord>, 201> records;
  std::int16_t count = 0;
};

struct BxmrState {
  // --- settings, paths and instance
  std::string gstrWinDir;
  std::string gstrInstallDir;
  std::string gstrExtAppIni;
  std::string gstrKeyIni;
  std::string gstrVornDir;
  std::string gstrDataDir;
  std::string gstrSendDir;
  std::string gstrSendClass;
  std::string gstrUserClass;
  std::string gstrVersion;
  std::string gstrOnline;
  std::int16_t gintMultiScreen = 0;
  bool gblnHandOver = false;
  // A [CDROM] DriveN key that the settings lack has been told (once per run).
  bool drive_key_missing_told = false;
  std::string gstrInstanceNo;
  std::string gstrWorkDbName;
  std::string gstrWorkDbPath;
  std::string gstrWorkLdbPath;
  // The open work database. The engine's workspace has no counterpart of its own here: closing
  // gdbWork is closing the workspace.
  workdb::Database gdbWork;
  // The lock on BEX_n.LDB that holds this run's slot from PrepareWorkDB to CloseWorkDB.
  workdb::LockFile slot_lock;
  std::string gstrTitle;
  std::array<std::string, 9> gstrTableNames;
  // A window layout that the layout file refused: told once, when the program ends.
  bool layout_save_refused = false;

  // --- vehicle header values (columns of HED_TBL)
  std::string gstrComment;
  std::string gstrRuibetu1, gstrRuibetu2;
  std::string gstrShakata;
  std::string gstrVinCode;
  std::string gstrMkrName, gstrShaName;
  std::string gstrSaiyou, gstrHaishi;
  std::string gstrEngine, gstrHaikir, gstrNenryo;
  std::string gstrBody, gstrGrade, gstrMission, gstrShift, gstrDoor;
  std::string gstrCatalog, gstrKataren;
  std::string gstrMkrCode;
  std::string gstrYearMonth;
  std::string gstrBodyNo;
  std::string gstrPkgOrderCode;

  // --- vehicle identification and screen hand-over
  std::int16_t gintCarKeyMode = 0;
  // The models of the last vehicle search: 32-bit, as a classification may have more models than
  // a 16-bit counter holds.
  std::int32_t gintVehicleHits = 0;
  // Set by the year-month and chassis-number dialog when it closed after its search; a dialog
  // left by its close box (or after a search that found nothing) leaves it false, and the
  // confirm then stops without taking a vehicle.
  bool vehicle_search_done = false;
  std::int16_t gintRubetSearchKind = 0;
  std::int16_t gintAllModels = 0;
  std::string gstrCurPartsNo, gstrCurPtsName;
  std::string gstrCurBxmrBno;
  std::string gstrCurTekiyou, gstrCurSoubetu;
  std::int16_t gintCurCid = 0;
  // The current position and the count of a list (the estimate lines, the model choice's
  // candidates): 32-bit like the hit count.
  std::int32_t gintCurRow = 0;
  std::int32_t gintRowCount = 0;
  std::string gstrShoCode, gstrShoName;
  std::int16_t gintCandidateLast = 0, gintCandidateCid = 0, gintGoodsKind = 0;
  // The record manager's status that kept the last candidate listing from being made (a goods
  // file that cannot be opened, a failing first read); 0 when none did. Set by the listers.
  std::int16_t listing_status = 0;
  // The model-choice screen's "selection done" flag (the part-number selection keeps its own).
  std::int16_t gintSelectionDone = 0;
  std::int16_t gintFromGoodsList = 0;
  bool gblnRefreshMain = false;
  bool gblnCloseGoodsSel = false;
  std::int16_t gintGoodsGridIndex = 0;
  bool gblnBuCodeEnter = false;
  std::string gstrVornKey1, gstrVornKey2;
  std::int16_t gintSetVornPid = 0;
  std::int16_t gintSetFormOpen = 0;
  bool gblnAltNoApply = false;
  // True while the main screen's clear closes the alternative-part and set-part screens: they
  // then close without a write-back and without opening each other again.
  bool alt_screens_dropped = false;
  // The search of the alternative-part screen, recorded when the screen opens from the
  // estimate and kept while the set-part screen stands in for it: the estimate line it works
  // for, every column by name as it stood then (empty: none recorded), and the goods number
  // (gstrCurBxmrBno) and part name (gstrCurPtsName) searched. The screen's closing writes the
  // chosen parts only into that line, and only while it is unchanged.
  struct AltSearch {
    std::vector<std::pair<std::string, workdb::Value>> line;
    std::string bxmr_bno;
    std::string pts_name;
  };
  AltSearch alt_search;
  std::string gstrTokkiText;

  // --- the part-number selection screen fWBxmr03 and its windows
  // The line the screen lists: its part code as listed, and the screen's own "selection done"
  // flag, true once that line's marks have been committed (a close then commits nothing more).
  // A commit is made only for a listed line that still waits with that part code.
  std::string listed_parts_no;
  bool listed_line_committed = false;
  // True while the next row or column change of the candidate grid must not mark a row.
  bool gblnGoodsMarked = false;
  // 1 for each bulb kind that the bulb illustration offers ("03A", "03B", "03C"; 3 is spare).
  std::array<std::int16_t, 4> gintBulbKinds{};
  // The illustration number picked in the bulb illustration.
  std::int16_t gintChosenIllustNo = 0;
  // The narrowing chosen per goods kind number (3 a bulb wattage, 9 a battery type); none or
  // blank: no narrowing.
  std::map<int, std::string> gstrGoodsFilter;

  // --- record manager: the one client of the program, its position blocks and buffers
  std::unique_ptr<recmgr::RecordManager> btr;
  PosBlock gbytPosBlock{};
  PosBlock gbytPosBlock2{};
  recmgr::RecordBuffer<recmgr::RubetRecord> gudtRubet;
  recmgr::RecordBuffer<recmgr::SyotbRecord> gudtSyotb;
  recmgr::RecordBuffer<recmgr::SihanRecord> gudtSihan;
  recmgr::RecordBuffer<recmgr::Blv02Record> gudtBlv02;
  recmgr::RecordBuffer<recmgr::Chm01Record> gudtChm01;
  recmgr::RecordBuffer<recmgr::Blv01Record> gudtBlv01;
  recmgr::RecordBuffer<recmgr::Bat01Record> gudtBat01;
  recmgr::RecordBuffer<recmgr::Bat10Record> gudtBat10;
  recmgr::RecordBuffer<recmgr::MkrnmRecord> gudtMkrnm;
  recmgr::RecordBuffer<recmgr::ShncdRecord> gudtShncd;
  recmgr::RecordBuffer<recmgr::KycrnRecord> gudtKycrn;
  recmgr::RecordBuffer<recmgr::CrshnRecord> gudtCrshn;
  recmgr::RecordBuffer<recmgr::PcdnmRecord> gudtPcdnm;
  recmgr::RecordBuffer<recmgr::TkextRecord> gudtTkext;
  recmgr::RecordBuffer<recmgr::PoextRecord> gudtPoext;
  recmgr::RecordBuffer<recmgr::TsiboRecord> gudtTsibo;
  recmgr::RecordBuffer<recmgr::CrossRecord> gudtCross;

  // --- goods resolution: the fit memory of the other-goods walks, and the catalogue export
  // library (made at its first use, one per run; tests put their double here first). The flag
  // and the list keep a library that cannot be used, and a goods file that cannot be opened or
  // a catalogue file found damaged, from being reported for every line of one translation run
  // (the build of the goods groups clears the list too).
  std::int16_t gintSyotbCached = 0;
  SyotbCache gudtSyotbCache;
  std::unique_ptr<bxmr32::ExportLibrary> bxmr32;
  bool bxmr32_failure_reported = false;
  std::vector<std::string> goods_files_reported;
  // A disk that refuses the work database's writes refuses every line of a translation run: the
  // walk sets the first while it runs, and the box of such a failure is shown once (the second).
  bool disk_failure_once = false;
  bool disk_failure_reported = false;

  // --- order hand-off: set when the request-file writer has just started the order-entry
  // program, so that the exchange that follows gives it up to `order_entry_wait` to answer
  // (events pumped meanwhile) instead of failing at once.
  bool order_entry_started = false;
  std::chrono::milliseconds order_entry_wait{10000};

  // --- window list of the process and window utilities
  std::vector<WindowInfo> gudtWindows;

  // --- busy pointer: the count of outstanding busy requests
  std::int16_t hourglass_count = 0;

  // --- the illustration index viewer
  IllustState illust;
};

}  // namespace common

#endif  // MAIN_COMMON_BXMR_STATE_H_
