#include "platform/core/heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/sanitizer.h"

namespace core {
namespace {

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Takes `total` bytes in blocks of `block` bytes, writes every byte, and gives them back; the
// page faults that took.
long FaultsWhileTaking(std::size_t total, std::size_t block) {
  std::vector<void*> blocks;
  blocks.reserve(total / block);
  const long before = PageFaults();
  for (std::size_t taken = 0; taken < total; taken += block) {
    void* p = std::malloc(block);
    if (p == nullptr) std::abort();
    std::memset(p, 1, block);
    blocks.push_back(p);
  }
  const long faults = PageFaults() - before;
  for (void* p : blocks) std::free(p);
  return faults;
}

using testsupport::kAddressSanitizer;

constexpr std::size_t kAhead = 8 << 20;
constexpr std::size_t kTaken = 4 << 20;  // 1,024 pages of 4 KiB
constexpr long kFewFaults = 64;

// Each case runs in a program of its own (started again), whose heap is as a start leaves it.
class PrepareHeapTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    // The sanitizer brings an allocator of its own, which neither the heap's settings nor the
    // memory taken ahead reach.
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's allocator replaces the heap";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// The memory taken ahead is mapped: the blocks taken after it meet next to no page fault, small
// ones and those large enough that the heap would otherwise map each on its own.
TEST_P(PrepareHeapTest, BlocksTakenAfterItMeetNoFaultPerPage) {
  const std::size_t block = GetParam();
  EXPECT_EXIT(
      {
        const bool prepared = PrepareHeap(kAhead);
        std::exit(prepared && FaultsWhileTaking(kTaken, block) < kFewFaults ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// What the heap has once mapped stays: the same blocks taken again after they were given back
// meet no fault either.
TEST_P(PrepareHeapTest, BlocksGivenBackStayMapped) {
  const std::size_t block = GetParam();
  EXPECT_EXIT(
      {
        PrepareHeap(0);
        FaultsWhileTaking(kTaken, block);
        std::exit(FaultsWhileTaking(kTaken, block) < kFewFaults ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, PrepareHeapTest,
                         ::testing::Values(std::size_t{64}, std::size_t{4096},
                                           std::size_t{256 * 1024}));

}  // namespace
}  // namespace core
