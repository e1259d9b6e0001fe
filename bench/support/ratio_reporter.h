// The benchmarks' report: the runs as usual, then each chosen time as a ratio to another time of
// the same run (an anchor). Times are real times; runs that failed are left out. Run with
// --benchmark_repetitions=N, a ratio is taken between the medians of the repetitions. A ratio may
// instead compare a counter the two benchmarks report (a process's peak memory).
#ifndef BENCH_SUPPORT_RATIO_REPORTER_H_
#define BENCH_SUPPORT_RATIO_REPORTER_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `measure` / `anchor`, both full benchmark names ("BM_LineWrite/PrivateCopy"), with a note
  // (the goal, or what the figure stands for); of the counter so named when `counter` is given,
  // else of the real times.
  struct Ratio {
    std::string measure;
    std::string anchor;
    std::string note;
    std::string counter = {};
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // The real time per iteration of a benchmark that ran, in seconds; 0 when it did not.
  double Time(const std::string& name) const;
  // The value of a benchmark's counter; 0 when the benchmark did not run or has no such counter.
  double CounterValue(const std::string& name, const std::string& counter) const;

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

// Runs the benchmarks the command line selects and reports them with `ratios`.
int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios);

}  // namespace bench

#endif  // BENCH_SUPPORT_RATIO_REPORTER_H_
