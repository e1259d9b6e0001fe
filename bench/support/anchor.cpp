/*
 * Times binary searches over a memory-mapped file of fixed-size records in key order. The first
 * call of Get() checks that file, writes it from the catalogue through the record manager if its
 * size is wrong, and maps it. AnchorLookUps then passes each key from AnchorKeyAt to Find, which
 * reads only the mapping.
 */
#include "bench/support/anchor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "bench/support/catalogue.h"
#include "platform/recmgr/recmgr.h"
#include "tools/democat/synthetic.h"

namespace bench {
namespace {

// Find compares this many bytes from the start of a record, so the key has to be the record's
// first field.
constexpr std::size_t kKeyWidth = recmgr::RubetRecord::kRUIBETU.width;

}  // namespace

void AnchorLookUps(benchmark::State& state) {
  // Fetched before the timed loop, so that building and mapping the file stay out of the measured
  // time.
  const SortedArray& array = SortedArray::Get();
  Rubet rec;
  std::size_t i = 0;
  for (auto _ : state) {
    if (!array.Find(AnchorKeyAt(i++), rec)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(rec.data());
  }
}

// The step 7919 shares no factor with 1000000, so a million consecutive values of i visit each
// index once. For example, i = 0 gives 13, i = 1 gives 7932, and i = 127 wraps round to 5726.
std::string AnchorKeyAt(std::size_t i) {
  return democat::SyntheticRuibetu((i * 7919 + 13) % kCatalogueSize);
}

const SortedArray& SortedArray::Get() {
  static const SortedArray array = [] {
    const std::string path = BenchDir() + "/rubet-sorted.bin";
    const std::string catalogue = CatalogueHostDir();  // built first: its build holds the folder too
    // A second SharedBuild in this process would wait for ever on the first, so the catalogue call
    // above must have returned by now.
    const SharedBuild hold;
    std::error_code ec;
    // For a missing file file_size gives the largest unsigned value, which also leads to a build.
    if (std::filesystem::file_size(path, ec) != kCatalogueSize * Rubet::kSize) {
      std::cerr << "building " << path << " ...\n";
      // Written under another name and renamed at the end, so a build cut short leaves nothing at
      // the final path.
      const std::string temp = path + ".tmp";
      FILE* out = std::fopen(temp.c_str(), "wb");
      recmgr::RecordManager rm;
      std::array<char, 256> block{};
      rm.RecreatePosBlock(block);
      Rubet rec;
      std::string key = catalogue + "/RUBET.BTR";
      int32_t len = 48;
      if (out == nullptr ||
          rm.Call(recmgr::kOpOpen, block, rec.span(), len, key, 0, recmgr::kModeReadOnly) != 0) {
        std::cerr << "cannot build " << path << "\n";
        std::exit(1);
      }
      // The open call used the same variable for another length; the reads need the size of a
      // whole record.
      len = static_cast<int32_t>(Rubet::kSize);
      for (int16_t s = rm.Call(recmgr::kOpGetFirst, block, rec.span(), len, key, 0, 0); s == 0;
           s = rm.Call(recmgr::kOpGetNext, block, rec.span(), len, key, 0, 0)) {
        std::fwrite(rec.data(), 1, Rubet::kSize, out);
      }
      std::fclose(out);
      std::filesystem::rename(temp, path);
    }
    SortedArray a;
    int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    ::fstat(fd, &st);
    a.base_ = static_cast<const char*>(
        ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0));
    ::close(fd);
    a.count_ = static_cast<std::size_t>(st.st_size) / Rubet::kSize;
    // Every page read once now: a page's first read through the mapping costs a fault (tens of
    // microseconds on the machines measured, a look-up's time many times over), so that without
    // this the anchor's time would fall as the harness ran it longer and its faults thinned out.
    volatile char sink = 0;
    for (off_t at = 0; at < st.st_size; at += 4096) sink = sink + a.base_[at];
    return a;
  }();
  return array;
}

// A lower-bound search: records before lo have smaller keys, those from hi on do not. With four
// records and the match at index 2, hi becomes 2, then lo becomes 2, and the loop ends there.
bool SortedArray::Find(const std::string& key, Rubet& rec) const {
  std::size_t lo = 0;
  std::size_t hi = count_;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(base_ + mid * Rubet::kSize, key.data(), kKeyWidth) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The bound is tested first, because lo equals count_ when every key is smaller or the array is
  // empty, and no record lies there to compare.
  if (lo == count_ || std::memcmp(base_ + lo * Rubet::kSize, key.data(), kKeyWidth) != 0) {
    return false;
  }
  std::memcpy(rec.data(), base_ + lo * Rubet::kSize, Rubet::kSize);
  return true;
}

}  // namespace bench
