// A catalogue file may be damaged on its disc: any bytes as a record file must open or fail with
// a status, and what reads from it return must be records of the file's record size with keys of
// their key's width, found by the key asked for. The file's own description (recfile stat) is
// read from the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/record_file.h"
#include "tests/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = testsupport::FuzzScratchDir() + "/FUZZ.BTR";
  testsupport::WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const core::Result<recmgr::FileStats> stats = recmgr::ReadStats(path);
  if (stats.ok()) FUZZ_CHECK(recmgr::Validate(stats.value().spec).ok());

  // A record manager of its own for each input: it keeps no connection to the file before.
  recmgr::RecordManager rm;
  std::array<char, recmgr::kPosBlockSize> block;
  rm.RecreatePosBlock(block);
  static std::string buffer(65536, ' ');
  std::string key = path;
  int32_t length = 0;
  const int16_t opened =
      rm.Call(recmgr::kOpOpen, block, buffer, length, key, 0, recmgr::kModeReadOnly);
  if (opened != recmgr::kStatusOk) {
    FUZZ_CHECK(rm.OpenFileCount() == 0);
    return 0;
  }
  // The description as the statistics read it; when they fail on the damage, reads along the
  // first key numbers must still end with a status.
  recmgr::FileSpec spec;
  if (stats.ok()) {
    spec = stats.value().spec;
  } else {
    for (int16_t number = 0; number < 4; ++number) spec.keys.push_back({number, {}, 0, true});
  }
  for (const recmgr::KeyDef& k : spec.keys) {
    int16_t op = recmgr::kOpGetFirst;
    std::string first_key;
    for (int n = 0; n < 64; ++n) {
      length = static_cast<int32_t>(buffer.size());
      const int16_t status = rm.Call(op, block, buffer, length, key, 0, k.number);
      if (status != recmgr::kStatusOk) break;
      if (stats.ok()) {
        FUZZ_CHECK(static_cast<std::size_t>(length) == spec.record_size);
        FUZZ_CHECK(key.size() == k.Width());
      }
      if (n == 0) first_key = key;
      op = recmgr::kOpGetNext;
    }
    if (first_key.empty()) continue;
    // Looked up by the first key read, a record has that key, or at least that key (a damaged
    // index may skip the record itself).
    for (const int16_t find : {recmgr::kOpGetEqual, recmgr::kOpGetGreaterOrEqual}) {
      key = first_key;
      length = static_cast<int32_t>(buffer.size());
      const int16_t status = rm.Call(find, block, buffer, length, key, 0, k.number);
      if (status != recmgr::kStatusOk || !stats.ok()) continue;
      FUZZ_CHECK(find == recmgr::kOpGetEqual ? key == first_key : key >= first_key);
    }
  }
  key.clear();
  FUZZ_CHECK(rm.Call(recmgr::kOpClose, block, buffer, length, key, 0, 0) == recmgr::kStatusOk);
  FUZZ_CHECK(rm.OpenFileCount() == 0);
  return 0;
}
