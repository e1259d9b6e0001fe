// The translation of an estimate and the typing of a line, as the clerk meets them: the main
// window loaded (headless), its data control on the run's private copy of the work database, the
// synthetic catalogue of a million records per goods file (bench/support) on drive Q.
//
//   - F5_150Lines: F5 on 150 typed lines, 40 bulbs, 40 batteries, 40 chemicals and 30 other
//     goods of the vehicle's type code: every line translated, the list refreshed, the total
//     shown. Goal: below 50 ms. F5_150Lines_Shared is the same with the work database opened as
//     any shared file is (its journal on disk, every commit synced), as it was before the run's
//     copy was private.
//   - TypeLine/n: a part code and its quantity typed into an estimate of n lines. Goal: the cost
//     does not grow with n.
// The anchor is one binary search over the mapped sorted array (bench/support/anchor.h).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/anchor.h"
#include "bench/support/catalogue.h"
#include "bench/support/ratio_reporter.h"
#include "main/common/bxmr.h"
#include "main/common/row_sources.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/mainscreen/translation_run.h"
#include "main/startup/real_host.h"
#include "main/startup/work_db.h"
#include "platform/forms/driver.h"
#include "platform/workdb/database.h"
#include "tools/democat/synthetic.h"

namespace {

using democat::GoodsKind;

constexpr int kLines = 150;
// The vehicle: a type code whose walk takes in the longer type code filed after it.
constexpr std::size_t kTypeCode = 18;

// The machine as the procedures see it, without a screen: a box is a failure of the run.
class QuietHost : public startup::WinapiHost {
 public:
  using startup::WinapiHost::WinapiHost;
  int MsgBox(std::string_view prompt, int, std::string_view) override {
    boxes.emplace_back(prompt);
    return forms::kIdOk;
  }
  void DoEvents() override {}
  void SetMousePointer(int) override {}
  void EndProgram() override {}
  std::vector<std::string> boxes;
};

// One line of the estimate: goods code and part code.
struct Line {
  std::string shocode;
  std::string partsno;
};

// 150 lines of part codes whose goods have one number each, spread over the files.
std::vector<Line> EstimateLines() {
  const std::size_t size = bench::kCatalogueSize;
  std::vector<Line> lines;
  auto keyed = [&](GoodsKind kind, const char* shocode, int n) {
    const std::size_t codes = democat::SyntheticPartCodes(kind, size);
    for (int i = 0; i < n; ++i) {
      std::size_t c = (static_cast<std::size_t>(i) * 7919 * 7 + 1) % codes;
      if (c % 7 == 6) ++c;  // not one of the codes with two goods numbers
      lines.push_back({shocode, democat::SyntheticPartCode(kind, c)});
    }
  };
  keyed(GoodsKind::kBulb, "031", 40);
  keyed(GoodsKind::kBattery, "091", 40);
  keyed(GoodsKind::kChemical, "071", 40);
  for (std::size_t c = 0, n = 0; n < 30; ++c) {
    if (!democat::SyntheticTypeCodeHas(size, kTypeCode, c * 8 + kTypeCode % 8)) continue;
    if (c % 8 != 0) continue;  // spread over the type code's part codes
    lines.push_back({"011", democat::SyntheticPartCode(GoodsKind::kOther, c * 8 + kTypeCode % 8)});
    ++n;
  }
  return lines;
}

// The program with its main window, on a fresh copy of the template.
struct Program {
  explicit Program(workdb::OpenMode mode) {
    const std::string vorn = bench::CatalogueRoot() + "/C/VORN";
    std::filesystem::create_directories(vorn);
    std::filesystem::remove(vorn + "/BEX_1.MDB");
    std::filesystem::copy_file(BXMR_WORKDB_TEMPLATE, vorn + "/BEX_1.MDB");
    common::BxmrState& g = b.g;
    g.gstrVornDir = "C:\\VORN";
    g.gstrWorkDbName = "\\BEX_1.MDB";
    g.gstrDataDir = bench::kCatalogueWinDir;
    g.gdbWork = workdb::Database::Open(vorn + "/BEX_1.MDB", mode).value();
    startup::IndexEstimateLines(g.gdbWork);
    g.btr = std::make_unique<recmgr::RecordManager>(
        [this](std::string_view p) { return root.Map(p).value_or(std::string()); });
    app.SetRowSourceProvider(&rows);
    b.app = &app;
    main = app.Load<mainscreen::fWBxmr01>("fWBxmr01", b).value();
    main->Show(forms::kModeless).IgnoreError();
    main->SetVehicleEntryState(true);
    for (const char* name : {"CmdInsert", "CmdDelete", "txtcount", "txtBuCode"}) {
      main->Find(name)->SetEnabled(true);
    }
    g.gstrMkrCode = democat::kSyntheticMaker;
    g.gstrShakata = democat::SyntheticTypeCode(kTypeCode);
    g.gintCarKeyMode = 1;
  }
  ~Program() { main->FindAs<forms::DataControl>("Data1")->SetRowSource(nullptr); }

  // The lines as the clerk left them after typing: waiting for their translation.
  bool Reset(const std::vector<Line>& lines) {
    workdb::Database& db = b.g.gdbWork;
    bool ok = db.BeginTrans().ok() && db.Execute("DELETE FROM WBXMR01").ok() &&
              db.Execute("DELETE FROM TOKKI_TBL").ok();
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
      const int cid = static_cast<int>(i) + 1;
      ok = db.Execute("INSERT INTO WBXMR01 (CID, DSPCID, SHOCODE, PARTSNO, SURYO, PTSNAME, HONFLG)"
                      " VALUES (?, ?, ?, ?, 1, ?, '0')",
                      {cid, cid, lines[i].shocode, lines[i].partsno, "部品" + lines[i].partsno})
               .ok();
    }
    return ok && db.CommitTrans().ok() && mainscreen::RefreshMainGrid(b).ok();
  }
  int Translated() {
    auto rs = b.g.gdbWork.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01 WHERE HONFLG = '1'",
                                        workdb::RecordsetType::kForwardOnly);
    return rs.ok() ? static_cast<int>(rs.value()->Integer("N").value_or(0)) : -1;
  }

  winapi::Root root{bench::CatalogueRoot()};
  QuietHost host{root};
  common::Bxmr b{host};
  forms::Application app;
  forms::Driver driver{app};
  common::MappedRowSourceProvider rows{host};
  mainscreen::fWBxmr01* main = nullptr;
};

void BM_F5(benchmark::State& state, workdb::OpenMode mode) {
  Program p(mode);
  const std::vector<Line> lines = EstimateLines();
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
    state.ResumeTiming();
    mainscreen::mnuT_Honyaku_Click(p.b);
  }
  if (p.Translated() != kLines || !p.host.boxes.empty()) {
    state.SkipWithError(("lines translated: " + std::to_string(p.Translated()) +
                         (p.host.boxes.empty() ? "" : ", box: " + p.host.boxes[0]))
                            .c_str());
  }
}

void BM_TypeLine(benchmark::State& state) {
  Program p(workdb::OpenMode::kPrivateCopy);
  std::vector<Line> lines = EstimateLines();
  lines.resize(static_cast<std::size_t>(state.range(0)));
  const std::string code = democat::SyntheticPartCode(GoodsKind::kBulb, 123457);
  auto& code_box = *p.main->txtBuCode;
  auto& count_box = *p.main->txtcount;
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
    state.ResumeTiming();
    p.driver.Focus(code_box).IgnoreError();
    code_box.SetText("");
    p.driver.Type(code_box, code).IgnoreError();
    p.driver.Focus(count_box).IgnoreError();
    count_box.SetText("");
    p.driver.Type(count_box, "2").IgnoreError();
    p.driver.Press(count_box, forms::kKeyReturn).IgnoreError();
  }
  auto rs = p.b.g.gdbWork.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01",
                                        workdb::RecordsetType::kForwardOnly);
  if (!rs.ok() || rs.value()->Integer("N").value_or(0) != state.range(0) + 1 ||
      !p.host.boxes.empty()) {
    state.SkipWithError("the line was not added");
  }
}

void BM_Refresh(benchmark::State& state) {
  Program p(workdb::OpenMode::kPrivateCopy);
  std::vector<Line> lines = EstimateLines();
  lines.resize(static_cast<std::size_t>(state.range(0)));
  p.Reset(lines);
  for (auto _ : state) p.main->Data1->Refresh().IgnoreError();
}

void BM_Anchor_MappedBinarySearch(benchmark::State& state) {
  const bench::SortedArray& array = bench::SortedArray::Get();
  bench::Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!array.Find(bench::AnchorKeyAt(i++), rec)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(rec.data());
  }
}

// The typing runs first: behind the shared file's synced writes the machine is still busy
// writing back, which would slow the first of them and hide the growth.
BENCHMARK(BM_TypeLine)->Arg(0)->Arg(75)->Arg(149)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_F5, 150Lines, workdb::OpenMode::kPrivateCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_F5, 150Lines_Shared, workdb::OpenMode::kShared)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Refresh)->Arg(0)->Arg(149)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Anchor_MappedBinarySearch);

}  // namespace

int main(int argc, char** argv) {
  bench::CatalogueRoot();
  bench::SortedArray::Get();
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_F5/150Lines/real_time", "BM_Anchor_MappedBinarySearch", "goal: below 50 ms"},
       {"BM_F5/150Lines_Shared/real_time", "BM_F5/150Lines/real_time",
        "what the private copy saves"},
       {"BM_TypeLine/149/real_time", "BM_TypeLine/0/real_time", "goal: about 1"},
       {"BM_TypeLine/75/real_time", "BM_TypeLine/0/real_time", ""}});
}
