// Catalogue look-ups on the synthetic RUBET.BTR of 1,000,000 records (bench/support).
//
// The anchor is the least any look-up can cost: a binary search over a memory-mapped array of
// the same records sorted by the same key. Against it and against SQLite, prepared once on an
// open connection with the records clustered by key (one b-tree seek per look-up):
//   - ProgramPath: one open, get equal and close through the program's own path: a Windows path
//     in Shift-JIS, mapped by the drive map, through the record manager's call, the record
//     manager asking once per turn of the program's loop whether the file is still the one on
//     disk, as the program sets it. Each in one state a run meets, the same at every iteration
//     however many the harness runs:
//       Warm: the file opened before in the same turn and the look-up's blocks kept from reads
//         before, as every look-up of a warm F5 (a fixed set of 256 part codes, each looked up
//         twice before the loop, cycled through; the anchor's keys are spread over the whole
//         file);
//       FirstRead: the file opened before in the same turn and its index read (every index
//         block, as the look-ups of a run come to), but the look-up's record block never read by
//         this record manager (record managers made outside the timing, each then reading
//         record blocks it has not read);
//       FirstReadIndexToo: the same with the index block under the top one not read before
//         either, as most look-ups of a run's first F5 in a file of a million records;
//       FirstInTurn: the blocks read before, the file opened in an earlier turn: the open asks
//         the file system, as the first look-up of each action does;
//       Cold: a record manager and a drive map that have not seen the file yet, as the first
//         look-up of a run;
//   - GetEqual: a get equal on an open file, its blocks kept (the warm part codes);
//   - Scan1000: a get greater or equal and 999 get next, over 8 ranges read twice before.
// The program ends with each time as a ratio to the anchor and to SQLite.
//
// The sorted array and the SQLite file are built once beside the catalogue and kept.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/anchor.h"
#include "bench/support/catalogue.h"
#include "bench/support/ratio_reporter.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "platform/text/sjis.h"
#include "platform/winapi/paths.h"
#include "tools/democat/synthetic.h"

namespace {

using bench::Rubet;
constexpr std::size_t kRecords = bench::kCatalogueSize;
constexpr std::size_t kKeyWidth = recmgr::RubetRecord::kRUIBETU.width;  // key 0
constexpr int kScan = 1000;

// A fixed sequence of keys spread over the file, and keys far enough from its end for a scan.
std::string KeyAt(std::size_t i) { return bench::AnchorKeyAt(i); }
std::string ScanKeyAt(std::size_t i) {
  return democat::SyntheticRuibetu((i * 7919 + 13) % (kRecords - 2 * kScan));
}
// The keys of a warm state: few enough for their blocks to stay in the cache a file's blocks are
// kept in (512 blocks; a scan of 1,000 records reads 38), cycled through in that order.
constexpr std::size_t kWarmKeys = 256;
constexpr std::size_t kWarmScans = 8;
std::string WarmKeyAt(std::size_t i) { return KeyAt(i % kWarmKeys); }
std::string WarmScanKeyAt(std::size_t i) { return ScanKeyAt(i % kWarmScans); }
// Where RUBET.BTR's blocks fall (blocks of about 4 KiB, docs/recmgr.md): 27 records of 149 bytes
// to a record block; an index block above them holds 455 values of 9 bytes, so that it leads to
// 12,285 records.
constexpr std::size_t kRecordsPerIndexBlock = 12285;
// Keys every 10,000 records: between them they pass through every index block.
constexpr std::size_t kIndexSweep = 10000;
// The keys that record manager `r` reads for the first time after the sweep: records further
// apart than a record block holds and away from the sweep's records, so that each reaches a
// record block not read before.
constexpr std::size_t kFreshPerProgram = 256;
std::string FreshKeyAt(std::size_t r, std::size_t n) {
  return democat::SyntheticRuibetu(kIndexSweep * (n % 100) + 100 + 2900 * (n / 100) +
                                   (r * 53) % 2800);
}
// The keys that record manager `r` reads for the first time with no sweep before: each reaches
// an index block not read before as well.
constexpr std::size_t kFreshIndexSpacing = 12800;
constexpr std::size_t kFreshIndexPerProgram = 78;
static_assert(kFreshIndexSpacing - 500 > kRecordsPerIndexBlock &&
              kFreshIndexSpacing * (kFreshIndexPerProgram - 1) + 500 <
                  kRecords / kRecordsPerIndexBlock * kRecordsPerIndexBlock);
std::string FreshIndexKeyAt(std::size_t r, std::size_t n) {
  return democat::SyntheticRuibetu(kFreshIndexSpacing * n + (r * 53) % 500);
}
std::string LastKey() { return democat::SyntheticRuibetu(kRecords - 1); }

std::string RubetFile() { return bench::CatalogueHostDir() + "/RUBET.BTR"; }

// Every record of RUBET.BTR in key-0 order, read once through the record manager.
void ForEachInKeyOrder(const std::function<void(const Rubet&)>& visit) {
  recmgr::RecordManager rm;
  std::array<char, 256> block{};
  rm.RecreatePosBlock(block);
  Rubet rec;
  std::string key = RubetFile();
  int32_t len = 48;
  if (rm.Call(recmgr::kOpOpen, block, rec.span(), len, key, 0, recmgr::kModeReadOnly) != 0) {
    std::cerr << "cannot open " << RubetFile() << "\n";
    std::exit(1);
  }
  len = static_cast<int32_t>(Rubet::kSize);
  for (int16_t s = rm.Call(recmgr::kOpGetFirst, block, rec.span(), len, key, 0, 0); s == 0;
       s = rm.Call(recmgr::kOpGetNext, block, rec.span(), len, key, 0, 0)) {
    visit(rec);
  }
}

using bench::SortedArray;

// SQLite: the same records clustered by (key, load order), read by one prepared statement.
struct Sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* seek = nullptr;

  static std::string Path() { return bench::BenchDir() + "/rubet.sqlite"; }

  static void Build() {
    bench::CatalogueRoot();  // built first: its build holds the folder too
    const bench::SharedBuild hold;
    std::error_code ec;
    if (std::filesystem::exists(Path() + ".done", ec)) return;
    std::cerr << "building " << Path() << " ...\n";
    std::filesystem::remove(Path(), ec);
    sqlite3* db = nullptr;
    sqlite3_open(Path().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE records(k BLOB, id INTEGER, rec BLOB, PRIMARY KEY(k, id))"
                 " WITHOUT ROWID; BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, ?, ?)", -1, &insert, nullptr);
    std::int64_t id = 0;
    ForEachInKeyOrder([&](const Rubet& r) {
      sqlite3_reset(insert);
      sqlite3_bind_blob(insert, 1, r.data(), static_cast<int>(kKeyWidth), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, id++);
      sqlite3_bind_blob(insert, 3, r.data(), static_cast<int>(Rubet::kSize), SQLITE_TRANSIENT);
      sqlite3_step(insert);
    });
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ofstream(Path() + ".done");
  }

  Sqlite() {
    Build();
    sqlite3_open_v2(("file:" + Path() + "?immutable=1").c_str(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "SELECT rec, k FROM records WHERE k >= ?1 ORDER BY k, id", -1, &seek,
                       nullptr);
  }
  ~Sqlite() {
    sqlite3_finalize(seek);
    sqlite3_close(db);
  }

  void Seek(const std::string& key) {
    sqlite3_reset(seek);
    sqlite3_bind_blob(seek, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
  // The next row into rec; when `key` is given, only a row of that key.
  bool Step(Rubet& rec, const std::string* key) {
    if (sqlite3_step(seek) != SQLITE_ROW) return false;
    if (key != nullptr && std::string_view(static_cast<const char*>(sqlite3_column_blob(seek, 1)),
                                           sqlite3_column_bytes(seek, 1)) != *key) {
      return false;
    }
    std::memcpy(rec.data(), sqlite3_column_blob(seek, 0), Rubet::kSize);
    return true;
  }
};

// The record manager as the program holds it: its path resolver is the drive map.
struct Program {
  std::unique_ptr<winapi::Root> root = std::make_unique<winapi::Root>(bench::CatalogueRoot());
  std::unique_ptr<recmgr::RecordManager> rm = [this] {
    auto made = std::make_unique<recmgr::RecordManager>(
        [r = root.get()](std::string_view path) { return r->Map(path).value_or(std::string()); });
    made->SetRevalidation(recmgr::RecordManager::Revalidation::kOncePerTurn);
    return made;
  }();
  std::array<char, 256> block{};
  Rubet rec;
  std::string key;
  int32_t len = 0;

  int16_t Call(int16_t op, std::string k, int16_t key_number) {
    key = std::move(k);
    len = static_cast<int32_t>(Rubet::kSize);
    return rm->Call(op, block, rec.span(), len, key, static_cast<int16_t>(key.size()),
                    key_number);
  }
  // The look-up of the program's readers: re-create the block, open by the Windows path in
  // Shift-JIS, get equal, close.
  int16_t LookUp(const std::string& ruibetu) {
    rm->RecreatePosBlock(block);
    key = text::ToSjis(std::string(bench::kCatalogueWinDir) + "\\RUBET.BTR");
    len = 48;
    int16_t status = rm->Call(recmgr::kOpOpen, block, rec.span(), len, key,
                              static_cast<int16_t>(key.size()), recmgr::kModeReadOnly);
    if (status != 0) return status;
    status = Call(recmgr::kOpGetEqual, ruibetu, 0);
    Call(recmgr::kOpClose, "", 0);
    return status;
  }
  int16_t OpenOnly() {
    rm->RecreatePosBlock(block);
    return Call(recmgr::kOpOpen, text::ToSjis(std::string(bench::kCatalogueWinDir) + "\\RUBET.BTR"),
                recmgr::kModeReadOnly);
  }
};

void BM_Anchor_MappedBinarySearch(benchmark::State& state) { bench::AnchorLookUps(state); }

void BM_Sqlite_PreparedLookUp(benchmark::State& state) {
  Sqlite sqlite;
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string key = KeyAt(i++);
    sqlite.Seek(key);
    if (!sqlite.Step(rec, &key)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(rec.data());
  }
}

// Looks up every key of the warm state twice, so that the timed look-ups find their blocks kept
// (a record block is kept from its second read on).
void Warm(Program& p) {
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < kWarmKeys; ++i) p.LookUp(WarmKeyAt(i));
  }
}

void BM_ProgramPath_LookUpWarm(benchmark::State& state) {
  Program p;
  Warm(p);
  std::size_t i = 0;
  for (auto _ : state) {
    if (p.LookUp(WarmKeyAt(i++)) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

void BM_ProgramPath_LookUpFirstInTurn(benchmark::State& state) {
  Program p;
  Warm(p);
  std::size_t i = 0;
  for (auto _ : state) {
    p.rm->BeginTurn();
    if (p.LookUp(WarmKeyAt(i++)) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

// Times `look_up` on programs that `fresh` makes, `per_program` look-ups each; making and
// dropping them is left out of the times (each iteration is timed on its own).
void TimeOnFreshPrograms(
    benchmark::State& state, std::size_t per_program, const std::function<void(Program&)>& fresh,
    const std::function<int16_t(Program&, std::size_t, std::size_t)>& look_up) {
  std::unique_ptr<Program> p;
  std::size_t programs = 0;
  std::size_t used = per_program;
  for (auto _ : state) {
    if (used == per_program) {
      p.reset();
      p = std::make_unique<Program>();
      fresh(*p);
      ++programs;
      used = 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const int16_t status = look_up(*p, programs, used++);
    benchmark::DoNotOptimize(p->rec.data());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (status != 0) state.SkipWithError("read failed");
  }
}

void BM_ProgramPath_LookUpFirstRead(benchmark::State& state) {
  TimeOnFreshPrograms(
      state, kFreshPerProgram,
      [](Program& p) {
        for (std::size_t k = 0; k < kRecords; k += kIndexSweep) {
          p.LookUp(democat::SyntheticRuibetu(k));
        }
      },
      [](Program& p, std::size_t r, std::size_t n) { return p.LookUp(FreshKeyAt(r, n)); });
}

void BM_ProgramPath_LookUpFirstReadIndexToo(benchmark::State& state) {
  TimeOnFreshPrograms(
      state, kFreshIndexPerProgram,
      [](Program& p) { p.LookUp(LastKey()); },
      [](Program& p, std::size_t r, std::size_t n) { return p.LookUp(FreshIndexKeyAt(r, n)); });
}

void BM_ProgramPath_LookUpCold(benchmark::State& state) {
  TimeOnFreshPrograms(
      state, 1, [](Program&) {},
      [](Program& p, std::size_t r, std::size_t) { return p.LookUp(KeyAt(r)); });
}

void BM_OpenFile_GetEqual(benchmark::State& state) {
  Program p;
  Warm(p);
  p.OpenOnly();
  std::size_t i = 0;
  for (auto _ : state) {
    if (p.Call(recmgr::kOpGetEqual, WarmKeyAt(i++), 0) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

// One get greater or equal at the i-th scan key and 999 get next.
int16_t Scan(Program& p, std::size_t i) {
  int16_t status = p.Call(recmgr::kOpGetGreaterOrEqual, WarmScanKeyAt(i), 0);
  for (int n = 1; n < kScan && status == 0; ++n) status = p.Call(recmgr::kOpGetNext, p.key, 0);
  return status;
}

void BM_OpenFile_Scan1000(benchmark::State& state) {
  Program p;
  p.OpenOnly();
  for (std::size_t i = 0; i < 2 * kWarmScans; ++i) Scan(p, i);
  std::size_t i = 0;
  for (auto _ : state) {
    if (Scan(p, i++) != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}

void BM_Sqlite_Scan1000(benchmark::State& state) {
  Sqlite sqlite;
  Rubet rec;
  auto scan = [&](std::size_t i) {
    sqlite.Seek(WarmScanKeyAt(i));
    int n = 0;
    while (n < kScan && sqlite.Step(rec, nullptr)) ++n;
    return n;
  };
  for (std::size_t i = 0; i < kWarmScans; ++i) scan(i);
  std::size_t i = 0;
  for (auto _ : state) {
    if (scan(i++) != kScan) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(rec.data());
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}

BENCHMARK(BM_Anchor_MappedBinarySearch);
BENCHMARK(BM_Sqlite_PreparedLookUp);
BENCHMARK(BM_ProgramPath_LookUpWarm);
BENCHMARK(BM_ProgramPath_LookUpFirstRead)->UseManualTime();
BENCHMARK(BM_ProgramPath_LookUpFirstReadIndexToo)->UseManualTime();
BENCHMARK(BM_ProgramPath_LookUpFirstInTurn);
BENCHMARK(BM_ProgramPath_LookUpCold)->UseManualTime();
BENCHMARK(BM_OpenFile_GetEqual);
BENCHMARK(BM_OpenFile_Scan1000);
BENCHMARK(BM_Sqlite_Scan1000);

}  // namespace

int main(int argc, char** argv) {
  bench::CatalogueRoot();
  SortedArray::Get();
  Sqlite::Build();
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_ProgramPath_LookUpWarm", "BM_Anchor_MappedBinarySearch",
        "its blocks read before; goal: at most 1.5"},
       {"BM_ProgramPath_LookUpWarm", "BM_Sqlite_PreparedLookUp", "goal: at most 0.5"},
       {"BM_ProgramPath_LookUpFirstRead/manual_time", "BM_Anchor_MappedBinarySearch",
        "its record's block read for the first time; goal: at most 3"},
       {"BM_ProgramPath_LookUpFirstRead/manual_time", "BM_Sqlite_PreparedLookUp", ""},
       {"BM_ProgramPath_LookUpFirstReadIndexToo/manual_time", "BM_Anchor_MappedBinarySearch",
        "its index block read for the first time as well"},
       {"BM_ProgramPath_LookUpFirstInTurn", "BM_Anchor_MappedBinarySearch",
        "the first look-up of a file in an action"},
       {"BM_ProgramPath_LookUpFirstInTurn", "BM_Sqlite_PreparedLookUp", ""},
       {"BM_ProgramPath_LookUpCold/manual_time", "BM_Anchor_MappedBinarySearch",
        "the first look-up of a run"},
       {"BM_ProgramPath_LookUpCold/manual_time", "BM_Sqlite_PreparedLookUp",
        "the first look-up of a run"},
       {"BM_OpenFile_GetEqual", "BM_Anchor_MappedBinarySearch", ""},
       {"BM_OpenFile_GetEqual", "BM_Sqlite_PreparedLookUp", ""},
       {"BM_OpenFile_Scan1000", "BM_Sqlite_Scan1000", ""}});
}
