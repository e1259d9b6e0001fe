// The benchmarks' anchor: the least a look-up can cost. The records of the synthetic RUBET.BTR
// sorted by their classification number in one file, mapped, and found by a binary search. A
// program's time divided by it stays comparable between machines and runs.
#ifndef BENCH_SUPPORT_ANCHOR_H_
#define BENCH_SUPPORT_ANCHOR_H_

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"

namespace bench {

using Rubet = recmgr::RecordBuffer<recmgr::RubetRecord>;

class SortedArray {
 public:
  // Built once beside the catalogue (from RUBET.BTR, in key order) and mapped.
  static const SortedArray& Get();

  // The record of `ruibetu` (9 bytes) into rec; false when there is none.
  bool Find(const std::string& ruibetu, Rubet& rec) const;

 private:
  const char* base_ = nullptr;
  std::size_t count_ = 0;
};

// A fixed sequence of classification numbers spread over the file.
std::string AnchorKeyAt(std::size_t i);

// The anchor as a benchmark: one Find of the next key of the sequence per iteration.
void AnchorLookUps(benchmark::State& state);

}  // namespace bench

#endif  // BENCH_SUPPORT_ANCHOR_H_
