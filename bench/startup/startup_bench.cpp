// The start-up of Bxmrwin as the clerk meets it: the built program started on a copy of the demo
// installation, up to its main window on the Qt renderer, beside a trivial Qt Widgets program of
// the same build (bench/startup/trivial_qt.cpp).
//
//   - Startup/Bxmrwin: `Bxmrwin QVSTRT` run with an empty script on the Qt renderer: its start-up
//     window, the start-up's checks, the main window loaded and shown; the empty script then ends
//     the program. Goals: at most 1.5 times the anchor's time, at most 1.3 times its peak memory.
//   - Startup/TrivialQt: the anchor.
// Both run on the offscreen platform, and again (the _X cases) on an X display of the benchmark's
// own, as the clerk sees them: an Xvfb server started once for the run, without a window manager;
// these cases are skipped where Xvfb is not installed. Every run of the program gets a fresh copy
// of the demo installation; the root, the runtime folder and the working folder are this
// benchmark's own, so nothing it starts meets a program running beside it. A run's time is the real
// time of the whole process, from its start to its end; its memory the peak resident set the kernel
// reports at its end (counter peak_rss_MiB). On a busy machine run it with
// --benchmark_repetitions=N and --benchmark_enable_random_interleaving=true: the two programs then
// take turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/ratio_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// This benchmark's own folder: the installation's copies, the runtime folder, the script.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "bxmr-startup-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    if (dir_.empty()) return;
    // A runtime folder as the system makes one: only its owner may enter it.
    fs::create_directory(Runtime());
    fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(Script()).flush();
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool ok() const { return !dir_.empty(); }
  std::string Root() const { return dir_ + "/root"; }
  std::string Runtime() const { return dir_ + "/run"; }
  std::string Script() const { return dir_ + "/empty.bxs"; }
  std::string Transcript() const { return dir_ + "/transcript.txt"; }
  std::string Errors() const { return dir_ + "/stderr.txt"; }
  const std::string& Dir() const { return dir_; }

  // A fresh copy of the demo installation at Root().
  bool FreshRoot() const {
    std::error_code ec;
    fs::remove_all(Root(), ec);
    fs::copy(BXMR_STARTUP_DEMO_ROOT, Root(), fs::copy_options::recursive, ec);
    return !ec;
  }

 private:
  std::string dir_;
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

// An X server of this benchmark's own (Xvfb), started at the first use and stopped with the
// benchmark however it ends; Name() is empty where it could not start.
class OwnDisplay {
 public:
  OwnDisplay() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(ready[1], 3);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      // As on a desktop, the server stays as it is when its last client goes (a server that
      // starts afresh then keeps the next program's connection waiting).
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

const OwnDisplay& TheDisplay() {
  static const OwnDisplay display;
  return display;
}

// The environment of a started program: this one's, with the root, the runtime folder and the
// platform replaced; `display` is the X display to show the windows on, empty for none
// (offscreen).
std::vector<std::string> ChildEnvironment(const Scratch& s, const std::string& display) {
  std::vector<std::string> replaced = {"BXMR_ROOT=" + s.Root(), "XDG_RUNTIME_DIR=" + s.Runtime()};
  if (display.empty()) {
    replaced.push_back("QT_QPA_PLATFORM=offscreen");
  } else {
    replaced.insert(replaced.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display});
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool kept = entry.rfind("BXMR_", 0) != 0;  // no script, transcript or renderer of the caller
    for (const std::string& r : replaced) {
      if (entry.compare(0, r.find('=') + 1, r, 0, r.find('=') + 1) == 0) kept = false;
    }
    if (kept) env.push_back(entry);
  }
  env.insert(env.end(), replaced.begin(), replaced.end());
  return env;
}

// Starts `args` (args[0] the program) in the scratch folder and waits for its end: its real
// time and peak resident set; nothing when it could not start or did not end with status 0.
std::optional<bench::ChildEnd> RunOnce(const Scratch& s, const std::string& display,
                                       std::vector<std::string> args) {
  return bench::RunChild({std::move(args), ChildEnvironment(s, display), s.Errors(), s.Dir()});
}

std::string ErrorsOfLastRun(const Scratch& s) {
  std::ifstream in(s.Errors(), std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return text.substr(0, 400);
}

enum class On { kOffscreen, kXDisplay };

// One run of the program per iteration; `bxmrwin` says whether it is the program (a fresh copy
// of the installation before each run, the transcript checked) or the anchor.
void BM_Startup(benchmark::State& state, bool bxmrwin, On on) {
  const Scratch& s = TheScratch();
  if (!s.ok()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::string display;
  if (on == On::kXDisplay) {
    display = TheDisplay().Name();
    if (display.empty()) {
      state.SkipWithError("no X display: Xvfb could not be started");
      return;
    }
  }
  std::vector<std::string> args = {BXMR_STARTUP_ANCHOR};
  if (bxmrwin) {
    args = {BXMR_STARTUP_PROGRAM, "QVSTRT",       "--script",          s.Script(),
            "--transcript",       s.Transcript(), "--script-renderer", "qt"};
  }
  double rss_sum = 0;
  for (auto _ : state) {
    if (bxmrwin && !s.FreshRoot()) {
      state.SkipWithError("the demo installation could not be copied");
      break;
    }
    const std::optional<bench::ChildEnd> ended = RunOnce(s, display, args);
    if (!ended) {
      state.SkipWithError(("the program failed: " + ErrorsOfLastRun(s)).c_str());
      break;
    }
    state.SetIterationTime(ended->seconds);
    rss_sum += ended->peak_rss_mib;
  }
  if (bxmrwin) {
    // The run counts only when the program reached its main window and ended there.
    std::ifstream in(s.Transcript(), std::ios::binary);
    const std::string transcript(std::istreambuf_iterator<char>(in), {});
    if (transcript.find("show fWBxmr01 modeless") == std::string::npos) {
      state.SkipWithError("the main window was not shown");
    }
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss_sum, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_Startup, Bxmrwin, true, On::kOffscreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, TrivialQt, false, On::kOffscreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, Bxmrwin_X, true, On::kXDisplay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_Startup, TrivialQt_X, false, On::kXDisplay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kCase = "/iterations:10/manual_time";
  std::vector<bench::RatioReporter::Ratio> ratios;
  for (const char* on : {"", "_X"}) {
    const std::string program = std::string("BM_Startup/Bxmrwin") + on + kCase;
    const std::string anchor = std::string("BM_Startup/TrivialQt") + on + kCase;
    ratios.push_back({program, anchor, "goal: at most 1.5"});
    ratios.push_back({program, anchor, "goal: at most 1.3", "peak_rss_MiB"});
  }
  return bench::RunWithRatios(argc, argv, ratios);
}
