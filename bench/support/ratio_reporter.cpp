/*
 * Collects times and counters by benchmark name while the runs are reported, and prints the ratios
 * only at the end, so the two sides of a ratio may run in either order. Lookups give 0 for a name
 * without a result, which drops the ratio.
 */
#include "bench/support/ratio_reporter.h"

#include <cstdio>
#include <ostream>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A failed run stores nothing here but still reaches the console report below.
    if (run.error_occurred) continue;
    // In seconds, whatever unit the benchmark reports in.
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Iteration) {
      times_[run.benchmark_name()] = seconds;
      counters_[run.benchmark_name()] = run.counters;
    } else if (run.aggregate_name == "median") {
      // With --benchmark_repetitions the median of the repetitions stands for the benchmark
      // (it comes after them): one slow repetition on a busy machine moves no ratio.
      times_[run.run_name.str()] = seconds;
      // run_name lacks the "_median" ending of benchmark_name(), so the median replaces the value
      // its repetitions stored under the same key.
      counters_[run.run_name.str()] = run.counters;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Time(const std::string& name) const {
  auto it = times_.find(name);
  return it == times_.end() ? 0 : it->second;
}

double RatioReporter::CounterValue(const std::string& name, const std::string& counter) const {
  auto it = counters_.find(name);
  if (it == counters_.end()) return 0;
  auto c = it->second.find(counter);
  return c == it->second.end() ? 0 : c->second.value;
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  out << "ratios (real time unless a counter is named):\n";
  for (const Ratio& r : ratios_) {
    const bool of_counter = !r.counter.empty();
    const double a = of_counter ? CounterValue(r.measure, r.counter) : Time(r.measure);
    const double b = of_counter ? CounterValue(r.anchor, r.counter) : Time(r.anchor);
    // Also keeps the division below from a zero anchor, as when a filter left that benchmark out.
    if (a <= 0 || b <= 0) continue;
    const std::string what = of_counter ? " [" + r.counter + "]" : "";
    char line[400];
    // Skips the three characters of "BM_", so both names need at least that many; 0.03 s against
    // 0.02 s prints 1.50.
    std::snprintf(line, sizeof line, "  %-32s / %-30s %9.2f   %s%s\n", r.measure.c_str() + 3,
                  r.anchor.c_str() + 3, a / b, r.note.c_str(), what.c_str());
    out << line;
  }
}

int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows; an argument left over ends the program before a
  // benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
