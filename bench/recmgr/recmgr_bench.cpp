// The record manager against SQLite used directly, on one synthetic RUBET.BTR of 1,000,000
// records: an open-read-close cycle, a get equal on an open file, and a scan of 1,000 records.
// Each pair does the same work; the program ends with the ratio of each pair.
//
// The file is built once (about a minute) into $BXMR_BENCH_DIR, default /tmp/bxmr_bench_recmgr,
// and reused while it has the expected number of records.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "tools/democat/synthetic.h"

namespace {

constexpr std::size_t kRecords = 1000000;
constexpr int kScan = 1000;

const std::string& BenchFile() {
  static const std::string path = [] {
    const char* env = std::getenv("BXMR_BENCH_DIR");
    std::string dir = env != nullptr ? env : "/tmp/bxmr_bench_recmgr";
    std::filesystem::create_directories(dir);
    std::string file = dir + "/RUBET.BTR";
    auto stats = recmgr::ReadStats(file);
    if (!stats.ok() || stats.value().records != kRecords) {
      std::cerr << "building " << file << " ...\n";
      core::Status s = democat::WriteSyntheticCatalogue(dir, kRecords);
      if (!s.ok()) {
        std::cerr << s.message() << "\n";
        std::exit(1);
      }
    }
    return file;
  }();
  return path;
}

// A fixed sequence of keys spread over the file.
std::string KeyAt(std::size_t i) { return democat::SyntheticRuibetu((i * 7919 + 13) % kRecords); }

// Keys far enough from the end of the file for a full scan.
std::string ScanKeyAt(std::size_t i) {
  return democat::SyntheticRuibetu((i * 7919 + 13) % (kRecords - 2 * kScan));
}

using Rubet = recmgr::RecordBuffer<recmgr::RubetRecord>;

struct Recmgr {
  recmgr::RecordManager rm;
  std::array<char, 256> block{};
  Rubet rec;
  std::string key;
  int32_t len = 0;

  int16_t Call(int16_t op, std::string k, int16_t key_number) {
    key = std::move(k);
    len = static_cast<int32_t>(Rubet::kSize);
    return rm.Call(op, block, rec.span(), len, key, static_cast<int16_t>(key.size()), key_number);
  }
  int16_t Open() {
    rm.RecreatePosBlock(block);
    return Call(recmgr::kOpOpen, BenchFile(), recmgr::kModeReadOnly);
  }
};

// SQLite directly: the statement the record manager's get equal amounts to.
constexpr const char* kSeekSql = "SELECT rec, k0 FROM records WHERE k0 >= ?1 ORDER BY k0, id";

sqlite3* OpenDirect() {
  sqlite3* db = nullptr;
  std::string uri = "file:" + BenchFile() + "?immutable=1";
  sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);  // as the layer does
  return db;
}

// Copies the row into rec when its key is `key`; true when it did.
bool StepInto(sqlite3_stmt* s, Rubet& rec, const std::string* key) {
  if (sqlite3_step(s) != SQLITE_ROW) return false;
  if (key != nullptr && std::string_view(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                         sqlite3_column_bytes(s, 1)) != *key) {
    return false;
  }
  std::memcpy(rec.data(), sqlite3_column_blob(s, 0), Rubet::kSize);
  return true;
}

void BM_Recmgr_OpenReadClose(benchmark::State& state) {
  Recmgr r;
  std::size_t i = 0;
  for (auto _ : state) {
    if (r.Open() != 0 || r.Call(recmgr::kOpGetEqual, KeyAt(i++), 0) != 0) {
      state.SkipWithError("read failed");
    }
    r.Call(recmgr::kOpClose, "", 0);
    benchmark::DoNotOptimize(r.rec.data());
  }
}

void BM_Sqlite_OpenReadClose(benchmark::State& state) {
  BenchFile();
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    sqlite3* db = OpenDirect();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, kSeekSql, -1, &s, nullptr);
    std::string key = KeyAt(i++);
    sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!StepInto(s, rec, &key)) state.SkipWithError("read failed");
    sqlite3_finalize(s);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rec.data());
  }
}

void BM_Recmgr_GetEqual(benchmark::State& state) {
  Recmgr r;
  r.Open();
  std::size_t i = 0;
  for (auto _ : state) {
    if (r.Call(recmgr::kOpGetEqual, KeyAt(i++), 0) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r.rec.data());
  }
  r.Call(recmgr::kOpClose, "", 0);
}

void BM_Sqlite_GetEqual(benchmark::State& state) {
  sqlite3* db = OpenDirect();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kSeekSql, -1, &s, nullptr);
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string key = KeyAt(i++);
    sqlite3_reset(s);
    sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!StepInto(s, rec, &key)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(rec.data());
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

void BM_Recmgr_Scan1000(benchmark::State& state) {
  Recmgr r;
  r.Open();
  std::size_t i = 0;
  for (auto _ : state) {
    int16_t status = r.Call(recmgr::kOpGetGreaterOrEqual, ScanKeyAt(i++), 0);
    for (int n = 1; n < kScan && status == 0; ++n) status = r.Call(recmgr::kOpGetNext, r.key, 0);
    if (status != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(r.rec.data());
  }
  r.Call(recmgr::kOpClose, "", 0);
  state.SetItemsProcessed(state.iterations() * kScan);
}

void BM_Sqlite_Scan1000(benchmark::State& state) {
  sqlite3* db = OpenDirect();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kSeekSql, -1, &s, nullptr);
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string key = ScanKeyAt(i++);
    sqlite3_reset(s);
    sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int n = 0;
    while (n < kScan && StepInto(s, rec, nullptr)) ++n;
    if (n != kScan) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(rec.data());
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kScan);
}

BENCHMARK(BM_Recmgr_OpenReadClose);
BENCHMARK(BM_Sqlite_OpenReadClose);
BENCHMARK(BM_Recmgr_GetEqual);
BENCHMARK(BM_Sqlite_GetEqual);
BENCHMARK(BM_Recmgr_Scan1000);
BENCHMARK(BM_Sqlite_Scan1000);

// Prints the runs as usual and, at the end, recmgr time / sqlite time for each pair.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* work : {"OpenReadClose", "GetEqual", "Scan1000"}) {
      auto a = times_.find(std::string("BM_Recmgr_") + work);
      auto b = times_.find(std::string("BM_Sqlite_") + work);
      if (a != times_.end() && b != times_.end() && b->second > 0) {
        GetOutputStream() << "ratio recmgr/sqlite " << work << ": " << a->second / b->second
                          << "\n";
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
