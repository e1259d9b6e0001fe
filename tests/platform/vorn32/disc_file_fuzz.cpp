// Disc files come from a disc: any bytes must give records of exactly their layout or a status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/vorn32/disc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  for (std::span<const vorn32::RecordKind> kinds :
       {std::span<const vorn32::RecordKind>(vorn32::kPartFileKinds),
        std::span<const vorn32::RecordKind>(vorn32::kSetFileKinds)}) {
    core::Result<std::vector<text::Record>> records = vorn32::ParseDiscFile(content, "fuzz", kinds);
    if (!records.ok()) continue;
    for (const text::Record& record : records.value()) {
      if (record.bytes().size() != record.layout().size) std::abort();
      for (const text::Field& field : record.layout().fields) (void)record.Get(field);
    }
  }
  return 0;
}
