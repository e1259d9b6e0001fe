// Catalogue look-ups on the synthetic RUBET.BTR of 1,000,000 records (bench/support).
//
// The anchor is the least any look-up can cost: a binary search over a memory-mapped array of
// the same records sorted by the same key. Against it and against SQLite, prepared once on an
// open connection with the records clustered by key (one b-tree seek per look-up):
//   - ProgramPath: one open, get equal and close through the program's own path: a Windows path
//     in Shift-JIS, mapped by the drive map, through the record manager's call, the record
//     manager asking once per turn of the program's loop whether the file is still the one on
//     disk, as the program sets it; warm (the file opened before in the same turn, as every
//     look-up of an action after its first of the file), first in its turn (the file opened in
//     an earlier turn: the open asks the file system, as the first look-up of each action does)
//     and cold (a record manager and a drive map that have not seen the file yet, as the first
//     look-up of a run);
//   - GetEqual: a get equal on an open file;
//   - Scan1000: a get greater or equal and 999 get next.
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

void BM_ProgramPath_LookUpWarm(benchmark::State& state) {
  Program p;
  p.LookUp(KeyAt(0));  // the first look-up of the run has mapped the file
  std::size_t i = 0;
  for (auto _ : state) {
    if (p.LookUp(KeyAt(i++)) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

void BM_ProgramPath_LookUpFirstInTurn(benchmark::State& state) {
  Program p;
  p.LookUp(KeyAt(0));
  std::size_t i = 0;
  for (auto _ : state) {
    p.rm->BeginTurn();
    if (p.LookUp(KeyAt(i++)) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

void BM_ProgramPath_LookUpCold(benchmark::State& state) {
  // A batch of record managers and drive maps that have never seen the file, made and dropped
  // outside the timing.
  constexpr int kBatch = 64;
  std::vector<Program> fresh(kBatch);
  int used = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    if (used == kBatch) {
      state.PauseTiming();
      fresh = std::vector<Program>(kBatch);
      used = 0;
      state.ResumeTiming();
    }
    Program& p = fresh[used++];
    if (p.LookUp(KeyAt(i++)) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

void BM_OpenFile_GetEqual(benchmark::State& state) {
  Program p;
  p.OpenOnly();
  std::size_t i = 0;
  for (auto _ : state) {
    if (p.Call(recmgr::kOpGetEqual, KeyAt(i++), 0) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
}

void BM_OpenFile_Scan1000(benchmark::State& state) {
  Program p;
  p.OpenOnly();
  std::size_t i = 0;
  for (auto _ : state) {
    int16_t status = p.Call(recmgr::kOpGetGreaterOrEqual, ScanKeyAt(i++), 0);
    for (int n = 1; n < kScan && status == 0; ++n) status = p.Call(recmgr::kOpGetNext, p.key, 0);
    if (status != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(p.rec.data());
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}

void BM_Sqlite_Scan1000(benchmark::State& state) {
  Sqlite sqlite;
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    sqlite.Seek(ScanKeyAt(i++));
    int n = 0;
    while (n < kScan && sqlite.Step(rec, nullptr)) ++n;
    if (n != kScan) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(rec.data());
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}

BENCHMARK(BM_Anchor_MappedBinarySearch);
BENCHMARK(BM_Sqlite_PreparedLookUp);
BENCHMARK(BM_ProgramPath_LookUpWarm);
BENCHMARK(BM_ProgramPath_LookUpFirstInTurn);
BENCHMARK(BM_ProgramPath_LookUpCold);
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
      {{"BM_ProgramPath_LookUpWarm", "BM_Anchor_MappedBinarySearch", "goal: at most 1.5"},
       {"BM_ProgramPath_LookUpWarm", "BM_Sqlite_PreparedLookUp", "goal: at most 0.5"},
       {"BM_ProgramPath_LookUpFirstInTurn", "BM_Anchor_MappedBinarySearch",
        "the first look-up of a file in an action"},
       {"BM_ProgramPath_LookUpFirstInTurn", "BM_Sqlite_PreparedLookUp", ""},
       {"BM_ProgramPath_LookUpCold", "BM_Anchor_MappedBinarySearch", "the first look-up of a run"},
       {"BM_ProgramPath_LookUpCold", "BM_Sqlite_PreparedLookUp", "the first look-up of a run"},
       {"BM_OpenFile_GetEqual", "BM_Anchor_MappedBinarySearch", ""},
       {"BM_OpenFile_GetEqual", "BM_Sqlite_PreparedLookUp", ""},
       {"BM_OpenFile_Scan1000", "BM_Sqlite_Scan1000", ""}});
}
