// The failing reads of failing_reads.h in a built program: this library is loaded into the
// program by LD_PRELOAD and arms the shim from the environment before the program starts, so
// that an end-to-end test can make the reads of one disc file fail as a scratched disc fails
// them.
//   BXMR_FAILING_READS        the file's name (the last part of its path, in any case)
//   BXMR_FAILING_READS_AFTER  the reads of it passed on before the first one fails (default 0)
//   BXMR_FAILING_READS_COUNT  a file into which the program's end writes the reads of it that
//                             were passed on (with a large AFTER: how many reads a run makes)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/failing_reads.h"

namespace {

struct ArmedFromTheEnvironment {
  ArmedFromTheEnvironment() {
    const char* name = std::getenv("BXMR_FAILING_READS");
    if (name == nullptr || *name == '\0') return;
    const char* after = std::getenv("BXMR_FAILING_READS_AFTER");
    const long n = after == nullptr ? 0 : std::strtol(after, nullptr, 10);
    testsupport::FailingReads::FailFrom(name, n < 0 || n > INT_MAX ? INT_MAX : static_cast<int>(n));
    const char* count = std::getenv("BXMR_FAILING_READS_COUNT");
    if (count != nullptr) count_file = count;
  }
  ~ArmedFromTheEnvironment() {
    if (count_file.empty()) return;
    if (std::FILE* f = std::fopen(count_file.c_str(), "w")) {
      std::fprintf(f, "%d\n", testsupport::FailingReads::Passed());
      std::fclose(f);
    }
  }
  std::string count_file;
};

const ArmedFromTheEnvironment armed;

}  // namespace
