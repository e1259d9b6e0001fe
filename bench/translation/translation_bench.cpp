// The translation of an estimate and the typing of a line, as the clerk meets them: the main
// window loaded, its data control on the run's private copy of the work database (in the run's
// own folder, bench/support/catalogue.h), the synthetic catalogue of a million records per goods
// file (bench/support) on drive Q.
//
//   - F5_150Lines: F5 on 150 typed lines, 40 bulbs, 40 batteries, 40 chemicals and 30 other
//     goods of the vehicle's type code: every line translated, the list refreshed, the total
//     shown, and the turn of the loop after it, in which the lines it changed are drawn. The
//     window is drawn on Qt (offscreen) as the program draws it, the typed lines shown before the
//     F5; the same lines translated twice before the timing (a warm F5: the catalogue's blocks in
//     memory). Goal: below 50 ms. F5_150Lines_Shared is the same with the work database opened as
//     any shared file is (its journal on disk, every commit synced), as it was before the run's
//     copy was private. F5_150Lines_EveryOpen is the same with the record manager asking at every
//     open of a catalogue file whether it is still the file on disk, as it did before it asked
//     once per turn of the loop and run (the program's setting, in the others). Goal: 150Lines
//     at most 0.9 times 150Lines_EveryOpen.
//   - F5_150Lines_FreshRun: the F5 a clerk meets first: a new process (this program started
//     again), a fresh copy of the template opened and indexed as the start-up leaves it, its log
//     grown ahead (Database::GrowLog), the window drawn with 150 part codes no run used, one F5
//     and its drawing; the catalogue read through once before, so that it lies in the page cache.
//     Goal: at most twice the warm process's F5_150Lines. F5_150Lines_FreshRun_LogNotGrown is the
//     same where the log is not grown ahead (a drive without the room for it), to see that the
//     growth still pays; F5_150Lines_FreshRunOnDisk the same with the catalogue's pages dropped
//     from the page cache before every run (a morning's first F5).
//   - TypeLine/n: a part code and its quantity typed into an estimate of n lines, headless, and
//     the turn of the loop after the Enter. Goal: 149 at most 1.5 times 0 (the grid measures the
//     new line, not every line again).
//   - TypeLine_Drawn/149: the same with the window drawn on Qt (offscreen), typed as the clerk
//     types it (the code and Enter, the quantity and Enter, each Enter with its drawing) and shown
//     as the clerk sees it; GridPaint/149: the grid of 149 lines drawn once whole, as when its
//     window is uncovered (cells, headers, scroll bar and frame, and the turn of the loop that
//     draws them: one drawing). Goal: a typed line at most 1.3 times one drawing of the grid (the
//     rows it leaves as they were are not drawn again). The estimate's names are those the
//     catalogue gives, so that the typed line's name widens no column. TypeLine_Drawn/9, /12 and
//     /99 type the lines that move columns (the 10th and the 100th widen the number column, the
//     13th is the first past the grid's height and brings the scroll bar), each against the
//     grid of as many lines drawn once (GridPaint/9, /12, /99): the columns whose width changed
//     are drawn again, those that only moved are moved as they were drawn.
// Every Program drawn on Qt takes the one QApplication of the run.
// The times move much between runs on a shared machine: run with --benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true, which takes the ratios between medians.
// The vehicle of the estimate is confirmed, as the vehicle screen confirms it, from its model in
// RUBET.BTR: the other goods are narrowed to those that fit it.
// The anchor is one binary search over the mapped sorted array (bench/support/anchor.h). The
// catalogue and the anchor's array are built by the first benchmark that reads them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bench/support/anchor.h"
#include "bench/support/catalogue.h"
#include "bench/support/program_state.h"
#include "bench/support/quiet_host.h"
#include "bench/support/ratio_reporter.h"
#include "main/common/bas_btrieve.h"
#include "main/common/bxmr.h"
#include "main/common/row_sources.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/mainscreen/translation_run.h"
#include "main/startup/fwbxmr00.h"
#include "main/startup/real_host.h"
#include "platform/forms/driver.h"
#include "platform/forms/headless_backend.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"
#include "tools/democat/synthetic.h"

namespace {

using democat::GoodsKind;

constexpr int kLines = 150;
// The vehicle: a type code whose walk takes in the longer type code filed after it.
constexpr std::size_t kTypeCode = 18;

using bench::QuietHost;

// One line of the estimate: goods code and part code.
struct Line {
  std::string shocode;
  std::string partsno;
};

// 150 lines of part codes whose goods have one number each, spread over the files; each `set`
// of lines has part codes of its own.
std::vector<Line> EstimateLines(std::size_t set = 0) {
  const std::size_t size = bench::kCatalogueSize;
  std::vector<Line> lines;
  auto keyed = [&](GoodsKind kind, const char* shocode, int n) {
    const std::size_t codes = democat::SyntheticPartCodes(kind, size);
    for (int i = 0; i < n; ++i) {
      std::size_t c = (static_cast<std::size_t>(i) * 7919 * 7 + 1 + set * 104729) % codes;
      if (c % 7 == 6) ++c;  // not one of the codes with two goods numbers
      lines.push_back({shocode, democat::SyntheticPartCode(kind, c)});
    }
  };
  keyed(GoodsKind::kBulb, "031", 40);
  keyed(GoodsKind::kBattery, "091", 40);
  keyed(GoodsKind::kChemical, "071", 40);
  for (std::size_t c = 0, n = 0; n < 30; ++c) {
    if (!democat::SyntheticTypeCodeHas(size, kTypeCode, c * 8 + kTypeCode % 8)) continue;
    if (c % 8 != set % 8) continue;  // spread over the type code's part codes
    lines.push_back({"011", democat::SyntheticPartCode(GoodsKind::kOther, c * 8 + kTypeCode % 8)});
    ++n;
  }
  return lines;
}

// How the main window is drawn: not at all, or on Qt as the program draws it (offscreen), so
// that an F5 also pays for the grid it shows.
enum class Drawn { kNot, kOnQt };

// One QApplication for the whole run, as a program has one: the renderer of every Program takes
// the running one. (A QApplication made again after the first was destroyed never draws.) It
// lives to the process's end, past the destruction of Qt's own statics.
void KeepOneQtApplication() {
  static int argc = 1;
  static char name[] = "bench_translation";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QApplication* app = new QApplication(argc, argv);
}

std::unique_ptr<forms::Backend> BackendFor(Drawn drawn) {
  if (drawn == Drawn::kNot) return nullptr;
  KeepOneQtApplication();
  core::Result<std::unique_ptr<forms::Backend>> qt = forms::MakeScriptRenderer("qt");
  if (!qt.ok()) {
    std::cerr << qt.status().message() << "\n";
    std::exit(1);
  }
  return std::make_unique<forms::HeadlessBackend>(std::move(qt).value());
}

// Whether the start-up grew the work database's log ahead (Database::GrowLog), as it does on a
// drive with the room for it.
enum class Log { kGrown, kNotGrown };

// The program with its main window, on a fresh copy of the template.
struct Program {
  explicit Program(workdb::OpenMode mode, Drawn drawn = Drawn::kNot, Log log = Log::kGrown)
      : app(BackendFor(drawn)) {
    bench::SetUpProgramState(b, root, bench::RunRoot(), BXMR_WORKDB_TEMPLATE,
                             bench::kCatalogueWinDir, mode, app, rows, log == Log::kGrown);
    main = app.Load<mainscreen::fWBxmr01>("fWBxmr01", b).value();
    main->Show(forms::kModeless).IgnoreError();
    main->SetVehicleEntryState(true);
    for (const char* name : {"CmdInsert", "CmdDelete", "txtcount", "txtBuCode"}) {
      main->Find(name)->SetEnabled(true);
    }
    b.g.gintCarKeyMode = 1;
    confirmed = ConfirmVehicle(democat::SyntheticTypeCode(kTypeCode));
  }

  // The header of the model of type code `shakata`, as a choice on the vehicle screen sets it.
  bool ConfirmVehicle(const std::string& shakata) {
    common::BxmrState& g = b.g;
    auto& rec = g.gudtRubet;
    if (common::OpenCatalog(b, g.gbytPosBlock, recmgr::RubetRecord::kFileName, rec.span()) != 0) {
      return false;
    }
    std::string key = shakata;
    key.resize(recmgr::RubetRecord::kSHAKATA.width, ' ');
    const bool found =
        common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, rec.span(), key, 2) == 0;
    common::CloseCatalog(b, g.gbytPosBlock, rec.span());
    if (!found) return false;
    using R = recmgr::RubetRecord;
    const std::pair<std::string common::BxmrState::*, recmgr::Field> header[] = {
        {&common::BxmrState::gstrShakata, R::kSHAKATA}, {&common::BxmrState::gstrShaName, R::kSHANAME},
        {&common::BxmrState::gstrEngine, R::kENGINE},   {&common::BxmrState::gstrSaiyou, R::kSAIYOU},
        {&common::BxmrState::gstrHaishi, R::kHAISHI},   {&common::BxmrState::gstrHaikir, R::kHAIKIR},
        {&common::BxmrState::gstrNenryo, R::kNENRYO},   {&common::BxmrState::gstrBody, R::kBODY},
        {&common::BxmrState::gstrGrade, R::kGRADE},     {&common::BxmrState::gstrMission, R::kMISSION},
        {&common::BxmrState::gstrShift, R::kSHIFT},     {&common::BxmrState::gstrDoor, R::kDOOR},
        {&common::BxmrState::gstrMkrCode, R::kMKRCODE}, {&common::BxmrState::gstrCatalog, R::kCATALOG},
        {&common::BxmrState::gstrKataren, R::kKATAREN},
    };
    for (const auto& [variable, field] : header) g.*variable = text::vb::Trim(rec.Get(field));
    // The maker whose genuine numbers BLV_02.BTR holds is the model's.
    return g.gstrMkrCode == democat::kSyntheticMaker;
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
                      {cid, cid, lines[i].shocode, lines[i].partsno, "部品名称" + lines[i].partsno})
               .ok();
    }
    return ok && db.CommitTrans().ok() && mainscreen::RefreshMainGrid(b).ok();
  }
  int Translated() {
    auto rs = b.g.gdbWork.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01 WHERE HONFLG = '1'",
                                        workdb::RecordsetType::kForwardOnly);
    return rs.ok() ? static_cast<int>(rs.value()->Integer("N").value_or(0)) : -1;
  }

  winapi::Root root{bench::RunRoot()};
  QuietHost host{root};
  common::Bxmr b{host};
  forms::Application app;
  forms::Driver driver{app};
  common::MappedRowSourceProvider rows{host};
  mainscreen::fWBxmr01* main = nullptr;
  bool confirmed = false;
};

// Why a run of F5 does not count: the vehicle was not confirmed, a line was left untranslated
// (an other-goods line that did not fit the vehicle), or a box came up. Empty when it counts.
std::string F5Failure(Program& p) {
  if (!p.confirmed) return "the vehicle could not be confirmed";
  if (p.Translated() != kLines || !p.host.boxes.empty()) {
    return "lines translated: " + std::to_string(p.Translated()) +
           (p.host.boxes.empty() ? "" : ", box: " + p.host.boxes[0]);
  }
  return "";
}

// F5 and the turn of the loop after it, as the clerk meets it: the row change it posts is
// delivered and the lines it changed are drawn.
void F5(Program& p) {
  mainscreen::mnuT_Honyaku_Click(p.b);
  p.app.DoEvents();
}

void BM_F5(benchmark::State& state, workdb::OpenMode mode,
           recmgr::RecordManager::Revalidation revalidation =
               recmgr::RecordManager::Revalidation::kOncePerTurn) {
  Program p(mode, Drawn::kOnQt);
  p.b.g.btr->SetRevalidation(revalidation);
  const std::vector<Line> lines = EstimateLines();
  // Two F5s before the timing: a record block is kept from its second read on, so that every
  // timed F5 finds its lines' blocks in memory, as a warm F5 does, however many the harness
  // runs. (On the shared file an F5 takes seconds of syncs, beside which the catalogue does not
  // show.)
  for (int warm = 0; mode == workdb::OpenMode::kPrivateCopy && warm < 2; ++warm) {
    if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
    p.app.DoEvents();
    F5(p);
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
    p.app.DoEvents();  // the typed lines shown, as the clerk sees them before F5
    state.ResumeTiming();
    F5(p);
  }
  if (const std::string failure = F5Failure(p); !failure.empty()) {
    state.SkipWithError(failure.c_str());
  }
}

// The process started for one fresh run: it prints the F5's time in nanoseconds, or a failure.
// Its argument: the set of part codes, then "n" when the log is not grown ahead
// ("--fresh_f5_run=7n").
constexpr const char* kFreshRunFlag = "--fresh_f5_run=";

// Apart from the set-up, so that an instruction count can take it alone
// (valgrind --tool=callgrind --toggle-collect='*FreshF5*').
[[gnu::noinline]] void FreshF5(Program& p) { F5(p); }

int FreshRun(std::size_t set, Log log) {
  Program p(workdb::OpenMode::kPrivateCopy, Drawn::kOnQt, log);
  const std::vector<Line> lines = EstimateLines(set);
  if (!p.Reset(lines)) {
    std::cout << "the estimate could not be set up\n";
    return 1;
  }
  p.app.DoEvents();  // the window and the typed lines shown, as the clerk sees them before F5
  const auto start = std::chrono::steady_clock::now();
  FreshF5(p);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  const std::string failure = F5Failure(p);
  std::cout << (failure.empty() ? std::to_string(ns) : failure) << "\n";
  return failure.empty() ? 0 : 1;
}

// Runs this program again for one fresh run; its F5's time in seconds, or a failure.
std::variant<double, std::string> StartFreshRun(std::size_t set, Log log) {
  int out[2];
  if (::pipe(out) != 0) return std::string("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = kFreshRunFlag + std::to_string(set) + (log == Log::kGrown ? "" : "n");
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (spawned != 0) return std::string("the program could not be started again");
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "fresh run: " + said;
  return std::stod(said) / 1e9;
}

// Reads every catalogue file through once, so that a fresh run finds the disc in the page cache.
void WarmPageCache() {
  std::vector<char> buf(1 << 20);
  for (const auto& entry : std::filesystem::directory_iterator(bench::CatalogueHostDir())) {
    std::ifstream in(entry.path(), std::ios::binary);
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
    }
  }
}

// Drops the catalogue files' pages from the page cache, as a start of the machine leaves them.
void DropPageCache() {
  for (const auto& entry : std::filesystem::directory_iterator(bench::CatalogueHostDir())) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// Where the catalogue lies when the fresh run starts.
enum class Catalogue { kCached, kOnDisk };

void BM_F5_FreshRun(benchmark::State& state, Catalogue catalogue, Log log = Log::kGrown) {
  WarmPageCache();
  // Part codes of sets no other fresh run takes, so that the runs on disk read blocks of their own.
  std::size_t set = catalogue == Catalogue::kCached ? 1 : 101;
  for (auto _ : state) {
    if (catalogue == Catalogue::kOnDisk) DropPageCache();
    const auto took = StartFreshRun(set++, log);
    if (const auto* failure = std::get_if<std::string>(&took)) {
      state.SkipWithError(failure->c_str());
      break;
    }
    state.SetIterationTime(std::get<double>(took));
  }
  if (catalogue == Catalogue::kOnDisk) WarmPageCache();  // for the benchmarks after it
}

// A part code typed with its quantity and Enter, as the clerk adds a line, and the turn of the
// loop after it (where the window is drawn, the new line drawn); apart from the set-up of the
// estimate, so that an instruction count can take it alone
// (valgrind --tool=callgrind --toggle-collect='*TypedLine*').
[[gnu::noinline]] void TypedLine(Program& p, const std::string& code) {
  auto& code_box = *p.main->txtBuCode;
  auto& count_box = *p.main->txtcount;
  p.driver.Focus(code_box).IgnoreError();
  code_box.SetText("");
  p.driver.Type(code_box, code).IgnoreError();
  p.driver.Focus(count_box).IgnoreError();
  count_box.SetText("");
  p.driver.Type(count_box, "2").IgnoreError();
  p.driver.Press(count_box, forms::kKeyReturn).IgnoreError();
  p.app.DoEvents();
}

// The same as the clerk types it: the part code and Enter, which adds the line and leads to its
// quantity, then the quantity and Enter, each Enter with the drawing it brings, and the turn of
// the loop after the second.
[[gnu::noinline]] void ClerkTypedLine(Program& p, const std::string& code) {
  auto& code_box = *p.main->txtBuCode;
  auto& count_box = *p.main->txtcount;
  p.driver.Focus(code_box).IgnoreError();
  code_box.SetText("");
  count_box.SetText("");
  p.driver.Type(code_box, code).IgnoreError();
  p.driver.Press(code_box, forms::kKeyReturn).IgnoreError();
  p.driver.Type(count_box, "2").IgnoreError();
  p.driver.Press(count_box, forms::kKeyReturn).IgnoreError();
  p.app.DoEvents();
}

void BM_TypeLine(benchmark::State& state, Drawn drawn) {
  Program p(workdb::OpenMode::kPrivateCopy, drawn);
  std::vector<Line> lines = EstimateLines();
  lines.resize(static_cast<std::size_t>(state.range(0)));
  const std::string code = democat::SyntheticPartCode(GoodsKind::kBulb, 123457);
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
    p.app.DoEvents();  // the lines shown, as the clerk sees them before typing
    state.ResumeTiming();
    if (drawn == Drawn::kOnQt) {
      ClerkTypedLine(p, code);
    } else {
      TypedLine(p, code);
    }
  }
  auto rs = p.b.g.gdbWork.OpenRecordset("SELECT COUNT(*) AS N FROM WBXMR01",
                                        workdb::RecordsetType::kForwardOnly);
  if (!rs.ok() || rs.value()->Integer("N").value_or(0) != state.range(0) + 1 ||
      !p.host.boxes.empty()) {
    state.SkipWithError("the line was not added");
  }
}

// The grid drawn once whole, as when its window is uncovered: every part of it (cells, headers,
// scroll bar, frame) to be drawn again, and the turn of the loop that draws it (so that an
// instruction count can take it alone: --toggle-collect='*GridDrawn*').
[[gnu::noinline]] void GridDrawn(Program& p) {
  auto* grid = static_cast<QWidget*>(p.app.GetBackend().NativeHandle(*p.main->TDBGrid1));
  grid->update();
  for (QWidget* part : grid->findChildren<QWidget*>()) part->update();
  p.app.DoEvents();
}

void BM_GridPaint(benchmark::State& state) {
  Program p(workdb::OpenMode::kPrivateCopy, Drawn::kOnQt);
  std::vector<Line> lines = EstimateLines();
  lines.resize(static_cast<std::size_t>(state.range(0)));
  if (!p.Reset(lines)) state.SkipWithError("the estimate could not be set up");
  p.app.DoEvents();
  for (auto _ : state) GridDrawn(p);
}

void BM_Refresh(benchmark::State& state) {
  Program p(workdb::OpenMode::kPrivateCopy);
  std::vector<Line> lines = EstimateLines();
  lines.resize(static_cast<std::size_t>(state.range(0)));
  p.Reset(lines);
  for (auto _ : state) p.main->Data1->Refresh().IgnoreError();
}

void BM_Anchor_MappedBinarySearch(benchmark::State& state) { bench::AnchorLookUps(state); }

// The typing runs first: behind the shared file's synced writes the machine is still busy
// writing back, which would slow the first of them and hide the growth.
BENCHMARK_CAPTURE(BM_TypeLine, Headless, Drawn::kNot)
    ->Name("BM_TypeLine")
    ->Arg(0)
    ->Arg(75)
    ->Arg(149)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
// The lines that move the grid's columns as well: the 10th widens the number column, the 13th
// is the first past the grid's height (the scroll bar comes, the part names give up its width),
// the 100th widens the number column again. Each typed line is set against one drawing of a grid
// of as many lines, so both take the same estimates.
void ColumnMovingEstimates(benchmark::internal::Benchmark* b) {
  b->Arg(9)->Arg(12)->Arg(99)->Arg(149)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_TypeLine, Drawn, Drawn::kOnQt)
    ->Name("BM_TypeLine_Drawn")
    ->Apply(ColumnMovingEstimates);
BENCHMARK(BM_GridPaint)->Apply(ColumnMovingEstimates);
BENCHMARK_CAPTURE(BM_F5, 150Lines, workdb::OpenMode::kPrivateCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_F5, 150Lines_EveryOpen, workdb::OpenMode::kPrivateCopy,
                  recmgr::RecordManager::Revalidation::kEveryOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Ten programs started afresh, each timing its own F5.
void TenFreshRuns(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
}
BENCHMARK_CAPTURE(BM_F5_FreshRun, Cached, Catalogue::kCached)
    ->Name("BM_F5/150Lines_FreshRun")
    ->Apply(TenFreshRuns);
BENCHMARK_CAPTURE(BM_F5_FreshRun, LogNotGrown, Catalogue::kCached, Log::kNotGrown)
    ->Name("BM_F5/150Lines_FreshRun_LogNotGrown")
    ->Apply(TenFreshRuns);
BENCHMARK_CAPTURE(BM_F5_FreshRun, OnDisk, Catalogue::kOnDisk)
    ->Name("BM_F5/150Lines_FreshRunOnDisk")
    ->Apply(TenFreshRuns);
BENCHMARK_CAPTURE(BM_F5, 150Lines_Shared, workdb::OpenMode::kShared)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Refresh)->Arg(0)->Arg(149)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Anchor_MappedBinarySearch);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 2 && std::string_view(argv[1]).starts_with(kFreshRunFlag)) {
    const std::string_view arg = argv[1] + std::strlen(kFreshRunFlag);
    return FreshRun(std::stoul(std::string(arg)),
                    arg.find('n') == std::string_view::npos ? Log::kGrown : Log::kNotGrown);
  }
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_F5/150Lines/real_time", "BM_Anchor_MappedBinarySearch", "goal: below 50 ms"},
       {"BM_F5/150Lines_FreshRun/iterations:10/manual_time", "BM_F5/150Lines/real_time",
        "the first F5 of a run against a warm process's; goal: at most 2"},
       {"BM_F5/150Lines_FreshRun/iterations:10/manual_time", "BM_Anchor_MappedBinarySearch", ""},
       {"BM_F5/150Lines_FreshRun/iterations:10/manual_time",
        "BM_F5/150Lines_FreshRun_LogNotGrown/iterations:10/manual_time",
        "the first F5 with the log grown ahead against one without"},
       {"BM_F5/150Lines_FreshRunOnDisk/iterations:10/manual_time",
        "BM_F5/150Lines_FreshRun/iterations:10/manual_time",
        "the first F5 with the catalogue on disk (a morning's) against one in the page cache"},
       {"BM_F5/150Lines/real_time", "BM_F5/150Lines_EveryOpen/real_time", "goal: at most 0.9"},
       {"BM_F5/150Lines_Shared/real_time", "BM_F5/150Lines/real_time",
        "what the private copy saves"},
       {"BM_TypeLine/149/real_time", "BM_TypeLine/0/real_time", "goal: at most 1.5"},
       {"BM_TypeLine/75/real_time", "BM_TypeLine/0/real_time", ""},
       {"BM_TypeLine_Drawn/149/real_time", "BM_GridPaint/149/real_time",
        "a typed line drawn against one drawing of the grid; goal: at most 1.3"},
       {"BM_TypeLine_Drawn/9/real_time", "BM_GridPaint/9/real_time",
        "the 10th line, its number widens the column; goal: at most 1.3"},
       {"BM_TypeLine_Drawn/12/real_time", "BM_GridPaint/12/real_time",
        "the 13th line, the first past the grid's height; goal: at most 1.3"},
       {"BM_TypeLine_Drawn/99/real_time", "BM_GridPaint/99/real_time",
        "the 100th line, its number widens the column; goal: at most 1.3"}});
}
