// The link tools as the dealer system starts them: the built VRAuto01 and VRAuto02, each run
// once per iteration with a request of 1 or of 100 part lines for the demo vehicle
// NCP100/000101, on a copy of the demo installation (the demo disc), on a copy whose catalogue
// files hold every record of the demo disc's ten times (`vorndisc CATALOGUE … 10`, built by the
// benchmark's build), on one whose catalogue files, part-chain and set files hold them a
// thousand times (about 19 MB, built by this program's set-up into its own temporary folder and
// removed at its end), and on the same thousand-times disc in the plain layout, as a
// publisher's disc holds its files (no record numbers, no sorted mark). The larger files answer
// exactly as the demo's do. A run's time is the real time of the whole process, from its start
// to its end; its peak memory the process's peak resident set.
//
//   - <tool>_<disc>_100 against <tool>_<disc>_1: what 99 more part lines cost against a whole
//     run (most of a 1-line run is the process's start).
//   - <tool>_Large_<n>, <tool>_Huge_<n> and <tool>_Plain_<n> against <tool>_Demo_<n>: what the
//     larger files cost a run. Goals for 1 part line: Huge ÷ Demo at most 1.2; Plain ÷ Demo at
//     most 1.5, and at most 1.2 in peak memory.
//   - <tool>_PlainEnd_1 against <tool>_Demo_1: one part line whose records lie at the end of the
//     thousand-times disc's part-code index and catalogue (the last copy's code), on the plain
//     layout; goal at most 1.5, as for the code at their start.
//   - <tool>_PlainDistinct_100 against <tool>_HugeDistinct_100: a hundred different codes (the
//     copies' codes, from the last copy back to the first), on the plain and on the sorted layout
//     of the thousand-times disc; goal at most 1.5.
// On a busy machine run it with --benchmark_repetitions=N: the ratios are then taken between
// the medians.
// The part lines need no dialog: codes found and superseded without condition, short codes,
// codes not found. Every run must end with exit code 0 and write its answer; a run on the larger
// disc must answer byte for byte as the same request on the demo disc, a run of the copies'
// codes as the same request on the sorted thousand-times disc.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/ratio_reporter.h"
#include "tools/vorndisc/catalogue_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Tool { kVRAuto01, kVRAuto02 };
enum class Disc { kDemo, kLarge, kHuge, kPlain };
// The codes asked: the demo's in turn, the last copy's, or different copies' each line.
enum class Codes { kDemo, kEnd, kDistinct };

constexpr int kHugeTimes = 1000;

const char* ProgramOf(Tool tool) {
  return tool == Tool::kVRAuto01 ? BXMR_LINK_VRAUTO01 : BXMR_LINK_VRAUTO02;
}

// The request of `lines` part lines: the demo's codes in turn (VRAuto02 with part numbers to
// check, the right and the wrong one).
std::string Request(Tool tool, int lines, Codes asked = Codes::kDemo) {
  static const std::vector<std::string> kParts = {"8521201", "  17801", "1780101", "9999901",
                                                  "  85212"};
  static const std::vector<std::string> kOperations = {
      "8521201  8521210030", "1780101178012002001", "8521201  8521210010",
      "9999901        12345"};
  const std::vector<std::string>& codes = tool == Tool::kVRAuto01 ? kParts : kOperations;
  std::string text = "NCP100     000101\r\n";
  for (int i = 0; i < lines; ++i) {
    if (asked == Codes::kDemo) {
      text += codes[static_cast<std::size_t>(i) % codes.size()] + "\r\n";
      continue;
    }
    // The copies of the wiper blade 8521201 and the air cleaner 1780101 (superseded without
    // condition), from the last copy on: their part codes begin with the copy's letters.
    const int copy = kHugeTimes - 1 - (asked == Codes::kEnd ? 0 : 20 * (i / 2));
    const std::string mark = vorndisc::CopyMark(copy, kHugeTimes);
    const bool wiper = i % 2 == 0;
    const std::string code =
        (wiper ? std::string("8521201") : std::string("1780101")).substr(mark.size());
    text += mark + code;
    if (tool == Tool::kVRAuto02) text += wiper ? "  8521210030" : "178012002001";
    text += "\r\n";
  }
  return text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs vorndisc with `args`; true when it built what it was asked.
bool Vorndisc(std::vector<std::string> args) {
  args.insert(args.begin(), BXMR_LINK_VORNDISC);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return bench::RunChild({args, env, "", ""}).has_value();
}

// The thousand-times disc in `disc`: the catalogue files (the flat-rate schedule stays the
// demo's record files), VORNPPPD and VORNSSSD.
bool BuildHugeDisc(const std::string& disc) {
  const std::string times = std::to_string(kHugeTimes);
  const std::string chains = BXMR_LINK_CHAIN_SOURCE;
  if (!Vorndisc({"CATALOGUE", disc, "AA1", BXMR_LINK_DISC_SOURCE, times})) return false;
  std::error_code ec;
  fs::remove_all(disc + "/FRS", ec);
  return Vorndisc({"VORNPPPD", disc + "/VORNPPPD", chains + "/chains.tsv", "--times", times}) &&
         Vorndisc({"VORNSSSD", disc + "/VORNSSSD", chains + "/set_heads.tsv",
                   chains + "/set_parts.tsv", "--times", times});
}

// The benchmark's own folder: one installation per disc, each used by one run at a time.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "bxmr-linktools-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    const std::string dir = pattern;
    dir_ = dir;
    std::error_code ec;
    fs::create_directory(dir + "/run", ec);
    fs::permissions(dir + "/run", fs::perms::owner_all, fs::perm_options::replace, ec);
    for (const char* copy : {"/demo", "/large", "/huge", "/plain"}) {
      if (!ec) fs::copy(BXMR_LINK_DEMO_ROOT, dir + copy, fs::copy_options::recursive, ec);
    }
    // The larger discs' files over the demo disc's.
    if (!ec) {
      fs::copy(BXMR_LINK_LARGE_DISC, dir + "/large/Q",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    if (ec || !BuildHugeDisc(dir + "/hugedisc")) return;
    fs::copy(dir + "/hugedisc", dir + "/huge/Q",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec || !vorndisc::WritePlainLayout(dir + "/hugedisc").ok()) return;
    fs::copy(dir + "/hugedisc", dir + "/plain/Q",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::remove_all(dir + "/hugedisc", ec);
    ok_ = !ec;
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  std::string Root(Disc disc) const {
    switch (disc) {
      case Disc::kDemo:
        return dir_ + "/demo";
      case Disc::kLarge:
        return dir_ + "/large";
      case Disc::kHuge:
        return dir_ + "/huge";
      case Disc::kPlain:
        break;
    }
    return dir_ + "/plain";
  }
  std::string Send(Disc disc, const std::string& name) const {
    return Root(disc) + "/C/VORN/SEND/" + name;
  }
  std::string Runtime() const { return dir_ + "/run"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

// The request's id: one per number of lines and codes asked.
std::string IdOf(int lines, Codes asked = Codes::kDemo) {
  if (asked == Codes::kEnd) return "BENCHE";
  if (asked == Codes::kDistinct) return "BENCHD";
  return lines == 1 ? "BENCH1" : "BENCHM";
}

std::string AnswerName(Tool tool, int lines, Codes asked = Codes::kDemo) {
  return std::string(tool == Tool::kVRAuto01 ? "AP" : "AF") + IdOf(lines, asked) + ".DAT";
}

// One run of the tool on the disc's installation: its real time and peak memory, nothing when it
// did not end with exit code 0. The answer and the log of the run before are removed first, so every run
// writes its answer afresh and its log from the start.
std::optional<bench::ChildEnd> RunOnce(const Scratch& s, Tool tool, Disc disc, int lines,
                                       Codes asked = Codes::kDemo) {
  const std::string program = ProgramOf(tool);
  const std::string name = tool == Tool::kVRAuto01 ? "VRAuto01" : "VRAuto02";
  std::error_code ec;
  fs::remove(s.Send(disc, AnswerName(tool, lines, asked)), ec);
  fs::remove(s.Send(disc, name + ".log"), ec);
  std::vector<std::string> args = {program, IdOf(lines, asked)};
  std::vector<std::string> env_s = {"BXMR_ROOT=" + s.Root(disc), "XDG_RUNTIME_DIR=" + s.Runtime(),
                                    "QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // No script, root or display of the caller: a run that needs no dialog needs no display.
    if (entry.rfind("BXMR_", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) {
      continue;
    }
    env_s.push_back(entry);
  }
  return bench::RunChild({args, env_s, "", ""});
}

// The answer of the request on the demo disc (the copies' codes: on the sorted thousand-times
// disc), from a run of its own (once per tool, lines and codes).
std::string ExpectedAnswer(const Scratch& s, Tool tool, int lines, Codes asked) {
  static std::map<std::pair<Tool, std::string>, std::string> answers;
  const Disc disc = asked == Codes::kDemo ? Disc::kDemo : Disc::kHuge;
  auto it = answers.find({tool, IdOf(lines, asked)});
  if (it == answers.end()) {
    if (!RunOnce(s, tool, disc, lines, asked)) return "";
    it = answers
             .emplace(std::make_pair(tool, IdOf(lines, asked)),
                      ReadAll(s.Send(disc, AnswerName(tool, lines, asked))))
             .first;
  }
  return it->second;
}

void BM_Link(benchmark::State& state, Tool tool, Disc disc, int lines, Codes asked = Codes::kDemo) {
  const Scratch& s = TheScratch();
  if (!s.ok()) {
    state.SkipWithError("the demo installation could not be copied or the larger disc built");
    return;
  }
  for (Disc d : {Disc::kDemo, Disc::kLarge, Disc::kHuge, Disc::kPlain}) {
    std::ofstream(s.Send(d, "AI" + IdOf(lines, asked) + ".DAT"), std::ios::binary)
        << Request(tool, lines, asked);
  }
  const std::string expected = ExpectedAnswer(s, tool, lines, asked);
  if (expected.empty()) {
    state.SkipWithError("the run on the demo disc wrote no answer");
    return;
  }
  bool ended = true;
  double rss_sum = 0;
  for (auto _ : state) {
    const std::optional<bench::ChildEnd> run = RunOnce(s, tool, disc, lines, asked);
    if (!run) {
      state.SkipWithError("the program did not end with exit code 0");
      ended = false;
      break;
    }
    state.SetIterationTime(run->seconds);
    rss_sum += run->peak_rss_mib;
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss_sum, benchmark::Counter::kAvgIterations);
  if (ended && ReadAll(s.Send(disc, AnswerName(tool, lines, asked))) != expected) {
    state.SkipWithError("the answer is not the demo disc's (or the sorted disc's)");
  }
}

#define LINK_CASE(tool, disc, lines)                                                   \
  BENCHMARK_CAPTURE(BM_Link, tool##_##disc##_##lines, Tool::k##tool, Disc::k##disc, lines) \
      ->Unit(benchmark::kMillisecond)                                                  \
      ->UseManualTime()                                                                \
      ->Iterations(20)

LINK_CASE(VRAuto01, Demo, 1);
LINK_CASE(VRAuto01, Demo, 100);
LINK_CASE(VRAuto01, Large, 1);
LINK_CASE(VRAuto01, Large, 100);
LINK_CASE(VRAuto01, Huge, 1);
LINK_CASE(VRAuto01, Huge, 100);
LINK_CASE(VRAuto01, Plain, 1);
LINK_CASE(VRAuto01, Plain, 100);
LINK_CASE(VRAuto02, Demo, 1);
LINK_CASE(VRAuto02, Demo, 100);
LINK_CASE(VRAuto02, Large, 1);
LINK_CASE(VRAuto02, Large, 100);
LINK_CASE(VRAuto02, Huge, 1);
LINK_CASE(VRAuto02, Huge, 100);
LINK_CASE(VRAuto02, Plain, 1);
LINK_CASE(VRAuto02, Plain, 100);

#define COPIES_CASE(tool, disc, codes, lines)                                                     \
  BENCHMARK_CAPTURE(BM_Link, tool##_##disc##codes##_##lines, Tool::k##tool, Disc::k##disc, lines, \
                    Codes::k##codes)                                                              \
      ->Unit(benchmark::kMillisecond)                                                             \
      ->UseManualTime()                                                                           \
      ->Iterations(20)

COPIES_CASE(VRAuto01, Plain, End, 1);
COPIES_CASE(VRAuto01, Huge, Distinct, 100);
COPIES_CASE(VRAuto01, Plain, Distinct, 100);
COPIES_CASE(VRAuto02, Plain, End, 1);
COPIES_CASE(VRAuto02, Huge, Distinct, 100);
COPIES_CASE(VRAuto02, Plain, Distinct, 100);

constexpr const char* kSuffix = "/iterations:20/manual_time";

std::string Name(const std::string& tool, const std::string& disc, int lines) {
  return "BM_Link/" + tool + "_" + disc + "_" + std::to_string(lines) + kSuffix;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioReporter::Ratio> ratios;
  for (const char* tool : {"VRAuto01", "VRAuto02"}) {
    for (const char* disc : {"Demo", "Large", "Huge", "Plain"}) {
      ratios.push_back({Name(tool, disc, 100), Name(tool, disc, 1), "99 more part lines"});
    }
    for (int lines : {1, 100}) {
      ratios.push_back(
          {Name(tool, "Large", lines), Name(tool, "Demo", lines), "the ten-times disc's files"});
      ratios.push_back({Name(tool, "Huge", lines), Name(tool, "Demo", lines),
                        lines == 1 ? "the thousand-times disc's files; goal: at most 1.2"
                                   : "the thousand-times disc's files"});
      ratios.push_back({Name(tool, "Plain", lines), Name(tool, "Demo", lines),
                        lines == 1
                            ? "the thousand-times disc in the plain layout; goal: at most 1.5"
                            : "the thousand-times disc in the plain layout"});
    }
    ratios.push_back({Name(tool, "Plain", 1), Name(tool, "Demo", 1),
                      "the thousand-times disc in the plain layout; goal: at most 1.2",
                      "peak_rss_MiB"});
    ratios.push_back(
        {Name(tool, "PlainEnd", 1), Name(tool, "Demo", 1),
         "the plain thousand-times disc, a code at the files' end; goal: at most 1.5"});
    ratios.push_back({Name(tool, "PlainEnd", 1), Name(tool, "Demo", 1),
                      "the plain thousand-times disc, a code at the files' end; goal: at most 1.2",
                      "peak_rss_MiB"});
    ratios.push_back(
        {Name(tool, "PlainDistinct", 100), Name(tool, "HugeDistinct", 100),
         "100 different codes, plain ÷ sorted thousand-times disc; goal: at most 1.5"});
  }
  return bench::RunWithRatios(argc, argv, ratios);
}
