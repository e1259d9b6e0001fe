// Screens whose cost must follow what they do, not what they hold: on a small catalogue of their
// own (in the run's own folder, bench/support/catalogue.h), the run's private copy of the work
// database.
//
//   - ListCandidates/n: the listing the selection screen opens with, for a line whose part code
//     has n bulb records of n goods numbers. Goal: linear, n = 400 at most 4.2 times n = 100.
//   - GenuineLookUp/n: on the genuine list holding n lines, a genuine number looked up and its
//     quantity given (ten of them, the list growing from n to n + 10). Goal: the cost does not
//     grow with the lines listed, 139 at most 1.1 times 75.
// The anchor is one binary search over the mapped sorted array (bench/support/anchor.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/anchor.h"
#include "bench/support/catalogue.h"
#include "bench/support/program_state.h"
#include "bench/support/quiet_host.h"
#include "bench/support/ratio_reporter.h"
#include "main/common/bxmr.h"
#include "main/common/row_sources.h"
#include "main/goods/candidates.h"
#include "main/ordering/fwbxmr20.h"
#include "main/ordering/vorn2uoe.h"
#include "main/startup/real_host.h"
#include "platform/forms/driver.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"
#include "platform/recmgr/recmgr.h"
#include "platform/workdb/database.h"

namespace {

constexpr const char* kMaker = "QR";
constexpr int kGenuineParts = 200;
constexpr int kLookUpsTimed = 10;

using bench::QuietHost;

std::string Digits(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}
// The part code whose bulbs number n, and the genuine number of part i as it is typed.
std::string BulbCode(int n) { return "B" + Digits(n, 6); }
std::string TypedGenuine(int i) { return "1" + Digits(i, 4) + "2" + Digits(i, 4); }

template <typename Layout, typename Fill>
bool WriteFile(const std::string& dir, int count, Fill fill) {
  auto writer = recmgr::RecordFileWriter::Create(dir + "/" + std::string(Layout::kFileName),
                                                 recmgr::SpecOf(recmgr::InfoOf<Layout>()));
  if (!writer.ok()) return false;
  recmgr::RecordBuffer<Layout> r;
  for (int i = 0; i < count; ++i) {
    r.Clear();
    fill(i, r);
    if (!writer.value()->Insert(r.view()).ok()) return false;
  }
  return writer.value()->Commit().ok();
}

// The screens' catalogue, written into the run's folder: bulbs of 100, 200 and 400 records per
// part code, one maker and its genuine numbers.
const std::string& ScreensRoot() {
  static const std::string root = [] {
    const std::string dir = bench::RunDir() + "/screens";
    const std::string disc = dir + "/Q/BXMR";
    std::filesystem::create_directories(disc);
    std::filesystem::create_directories(dir + "/C/VORN");
    std::filesystem::create_directories(dir + "/C/WINDOWS");
    using B = recmgr::Blv01Record;
    std::vector<std::pair<int, int>> bulbs;  // part code, record
    for (int n : {100, 200, 400}) {
      for (int k = 0; k < n; ++k) bulbs.emplace_back(n, k);
    }
    bool ok = WriteFile<B>(disc, static_cast<int>(bulbs.size()), [&](int i, auto& r) {
      const auto [n, k] = bulbs[static_cast<std::size_t>(i)];
      r.Set(B::kSHOCODE, "031");
      r.Set(B::kPARTSNO, BulbCode(n));
      r.Set(B::kBLVCODE1, "1");
      r.Set(B::kKYUNAME, "球" + Digits(k % 50, 2));
      r.Set(B::kYOUTO, "用途" + Digits(k, 3));
      r.Set(B::kILSTNO, "01");
      r.Set(B::kBXMRBNO, "L" + Digits(n, 3) + Digits(k, 6) + "  ");
      r.Set(B::kVOLT, "12");
      r.Set(B::kWATT1, "55");
      r.Set(B::kKUCGNAME, "口金");
      r.Set(B::kTOKKI, "特記" + Digits(k, 4));
      r.Set(B::kSOUBETU, "1");
      r.Set(B::kPRICE, "0001200");
      r.Set(B::kJYOUKEN, "1");
    });
    using S = recmgr::SihanRecord;
    ok = ok && WriteFile<S>(disc, 1, [](int, auto& r) {
      r.Set(S::kBXMRBNO, "L100000000  ");
      r.Set(S::kSHNBUBAN, "S000000001", 0);
    });
    using J = recmgr::Blv02Record;
    ok = ok && WriteFile<J>(disc, 1, [](int, auto& r) {
      r.Set(J::kMKRCODE, kMaker);
      r.Set(J::kBXMRBNO, "L100000000  ");
      r.Set(J::kJUNBNO, "G000000000001");
    });
    using M = recmgr::MkrnmRecord;
    ok = ok && WriteFile<M>(disc, 1, [](int, auto& r) {
      r.Set(M::kORDER, "01");
      r.Set(M::kMKRCODE, kMaker);
      r.Set(M::kMKRNAME, "クオリン自動車");
    });
    using C = recmgr::CrossRecord;
    ok = ok && WriteFile<C>(disc, kGenuineParts, [](int i, auto& r) {
      const std::string typed = TypedGenuine(i);
      r.Set(C::kMKRCODE, kMaker);
      r.Set(C::kJUNBNO, typed.substr(0, 5) + "-" + typed.substr(5));
      r.Set(C::kBXMRBNO, "G" + Digits(i, 9));
      r.Set(C::kPTSNAME, "純正部品" + Digits(i, 4));
      r.Set(C::kSOUBETU, "A");
      r.Set(C::kPRICE, Digits(100 + i, 7));
      r.Set(C::kKAZU, "001");
    });
    if (!ok) {
      std::fprintf(stderr, "the screens' catalogue could not be written in %s\n", disc.c_str());
      std::exit(1);
    }
    return dir;
  }();
  return root;
}

// The program's state on a fresh private copy of the template, indexed as the start-up does.
struct Program {
  Program() {
    bench::SetUpProgramState(b, root, ScreensRoot(), BXMR_WORKDB_TEMPLATE, "Q:\\BXMR",
                             workdb::OpenMode::kPrivateCopy, app, rows);
    b.g.gstrMkrCode = kMaker;
  }

  winapi::Root root{ScreensRoot()};
  QuietHost host{root};
  common::Bxmr b{host};
  forms::Application app;
  forms::Driver driver{app};
  common::MappedRowSourceProvider rows{host};
};

void BM_ListCandidates(benchmark::State& state) {
  Program p;
  workdb::Database& db = p.b.g.gdbWork;
  const int n = static_cast<int>(state.range(0));
  if (!db.Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG)"
                  " VALUES (1, 1, '031', ?, 1, '部品', '0')",
                  {BulbCode(n)})
           .ok()) {
    state.SkipWithError("the line could not be written");
    return;
  }
  goods::CandidateSets sets;
  for (auto _ : state) {
    state.PauseTiming();
    db.Execute("DELETE FROM BLV_TBL").IgnoreError();
    db.Execute("DELETE FROM BLV_TBLS").IgnoreError();
    state.ResumeTiming();
    goods::ListBulbCandidates(p.b, sets, nullptr, 1);
  }
  if (p.b.g.gintCandidateLast != n || !p.host.boxes.empty()) {
    state.SkipWithError(("candidates listed: " + std::to_string(p.b.g.gintCandidateLast)).c_str());
  }
}

// A genuine number typed with Enter, then its quantity with Enter, as the clerk adds a line.
void AddGenuineLine(forms::Driver& driver, ordering::fWBxmr20& f, int part) {
  driver.Type(*f.MskEdBox1, TypedGenuine(part % kGenuineParts)).IgnoreError();
  driver.Press(*f.MskEdBox1, forms::kKeyReturn).IgnoreError();
  driver.Type(*f.txtcount, "2").IgnoreError();
  driver.Press(*f.txtcount, forms::kKeyReturn).IgnoreError();
}
// The lines timed, apart from those listed before (so that an instruction count can take these
// alone: valgrind --tool=callgrind --toggle-collect='*TimedGenuineLine*').
[[gnu::noinline]] void TimedGenuineLine(forms::Driver& driver, ordering::fWBxmr20& f, int part) {
  AddGenuineLine(driver, f, part);
}

void BM_GenuineLookUp(benchmark::State& state) {
  const int listed = static_cast<int>(state.range(0));
  Program p;
  ordering::RegisterScreens(p.b.screens);
  if (!p.b.screens.Show("fWBxmr20", forms::kModeless).ok()) {
    state.SkipWithError("the genuine screen did not open");
    return;
  }
  auto* f = dynamic_cast<ordering::fWBxmr20*>(p.app.Forms().Find("fWBxmr20"));
  p.driver.Pick(*f->cmbMaker, 0).IgnoreError();
  int part = 0;
  for (; part < listed; ++part) AddGenuineLine(p.driver, *f, part);
  for (auto _ : state) TimedGenuineLine(p.driver, *f, part++);
  auto rs = p.b.g.gdbWork.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR20",
                                        workdb::RecordsetType::kForwardOnly);
  if (!rs.ok() || rs.value()->Integer("N").value_or(0) != listed + kLookUpsTimed ||
      !p.host.boxes.empty()) {
    state.SkipWithError("the lines were not added");
  }
  p.b.screens.Unload("fWBxmr20");
}

void BM_Anchor_MappedBinarySearch(benchmark::State& state) { bench::AnchorLookUps(state); }

BENCHMARK(BM_ListCandidates)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GenuineLookUp)
    ->Arg(75)
    ->Arg(139)
    ->Iterations(kLookUpsTimed)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_Anchor_MappedBinarySearch);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_ListCandidates/400/real_time", "BM_ListCandidates/100/real_time",
        "goal: at most 4.2 (linear: 4)"},
       {"BM_ListCandidates/200/real_time", "BM_ListCandidates/100/real_time", "linear: 2"},
       {"BM_ListCandidates/100/real_time", "BM_Anchor_MappedBinarySearch", ""},
       {"BM_GenuineLookUp/139/iterations:10/real_time",
        "BM_GenuineLookUp/75/iterations:10/real_time", "goal: at most 1.1"},
       {"BM_GenuineLookUp/75/iterations:10/real_time", "BM_Anchor_MappedBinarySearch", ""}});
}
