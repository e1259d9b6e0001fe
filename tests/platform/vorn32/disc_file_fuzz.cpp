// Disc files come from a disc: any bytes must give records of exactly their layout or a status,
// read whole or searched as a sorted file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/vorn32/disc_file.h"
#include "platform/vorn32/line_file.h"

namespace {

void CheckRecord(const text::Record& record) {
  if (record.bytes().size() != record.layout().size) std::abort();
  for (const text::Field& field : record.layout().fields) (void)record.Get(field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  for (std::span<const vorn32::RecordKind> kinds :
       {std::span<const vorn32::RecordKind>(vorn32::kPartFileKinds),
        std::span<const vorn32::RecordKind>(vorn32::kSetFileKinds)}) {
    core::Result<std::vector<text::Record>> records = vorn32::ParseDiscFile(content, "fuzz", kinds);
    if (!records.ok()) continue;
    for (const text::Record& record : records.value()) CheckRecord(record);
  }
  // The part numbers looked up: the first bytes of the input's lines, and a few of its own.
  std::vector<std::string> keys = {"", "0446520010", "zzzzzzzzzzzz"};
  for (std::size_t at = 0; at < content.size() && keys.size() < 16;) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    keys.emplace_back(content.substr(at + 1 < end ? at + 1 : at, 12));
    at = end + 1;
  }
  core::Result<vorn32::PartFile> parts =
      vorn32::PartFile::Open(vorn32::MemorySource(std::string(content)), "fuzz");
  core::Result<vorn32::SetFile> sets =
      vorn32::SetFile::Open(vorn32::MemorySource(std::string(content)), "fuzz");
  for (const std::string& key : keys) {
    if (parts.ok()) {
      core::Result<const text::Record*> found = parts.value().Lookup(key);
      if (found.ok() && found.value() != nullptr) CheckRecord(*found.value());
    }
    if (sets.ok()) {
      core::Result<vorn32::PartSets> found = sets.value().Lookup(key);
      if (found.ok()) {
        for (const text::Record& record : found.value().heads) CheckRecord(record);
        for (const text::Record& record : found.value().parts) CheckRecord(record);
      }
    }
  }
  return 0;
}
