// A program that a benchmark starts as a process of its own and waits for, as a user's start
// would: its real time and its peak resident set.
#ifndef BENCH_SUPPORT_CHILD_RUN_H_
#define BENCH_SUPPORT_CHILD_RUN_H_

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
  std::vector<std::string> args;  // args[0] the program's path
  std::vector<std::string> env;   // the whole environment of the child
  std::string errors;             // the file its standard error goes to ("" for none)
  std::string dir;                // the folder it starts in ("" for the caller's)
};

struct ChildEnd {
  double seconds = 0;
  double peak_rss_mib = 0;
};

// Starts the program (standard input and output on /dev/null) and waits for its end; nothing
// when it could not start or did not end with status 0.
std::optional<ChildEnd> RunChild(ChildRun run);

}  // namespace bench

#endif  // BENCH_SUPPORT_CHILD_RUN_H_
