// Disc files come from a disc: any bytes must give records of exactly their layout or a status,
// read whole, read through as a plain file (answering as read whole) or searched as a sorted
// file (answering none only for a part that no line of it holds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vorn32/disc_file.h"
#include "platform/vorn32/line_file.h"

namespace {

void CheckRecord(const text::Record& record) {
  if (record.bytes().size() != record.layout().size) std::abort();
  for (const text::Field& field : record.layout().fields) (void)record.Get(field);
}

std::string Bytes(const text::Record& record) {
  return std::string(record.bytes().begin(), record.bytes().end());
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
  // A file without the sorted mark is read through without being held, and answers as its
  // records read whole do.
  std::string_view first = content.substr(0, content.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  const bool plain = !first.starts_with(vorn32::kSortedMark);
  const core::Result<std::vector<text::Record>> whole_parts =
      vorn32::ParseDiscFile(content, "fuzz", vorn32::kPartFileKinds);
  const core::Result<std::vector<text::Record>> whole_sets =
      vorn32::ParseDiscFile(content, "fuzz", vorn32::kSetFileKinds);
  bool parts_fit = whole_parts.ok();
  std::vector<std::string> part_keys;
  for (std::size_t i = 0; parts_fit && i < whole_parts.value().size(); ++i) {
    part_keys.push_back(vorn32::PartKey(whole_parts.value()[i].Get(vorn32::kChainPartNo)));
    parts_fit = !part_keys.back().empty() && std::find(part_keys.begin(), part_keys.end() - 1,
                                                       part_keys.back()) == part_keys.end() - 1;
  }
  if (plain && (parts.ok() != parts_fit || sets.ok() != whole_sets.ok())) std::abort();
  // A sorted file answers a part as none only after it was read through: never a part that a
  // line of it holds, wherever that line stands.
  const std::size_t first_end = content.find('\n');
  const std::string_view body = plain || first_end == std::string_view::npos
                                    ? std::string_view()
                                    : content.substr(first_end + 1);
  const core::Result<std::vector<text::Record>> body_records =
      vorn32::ParseDiscFile(body, "fuzz", vorn32::kPartFileKinds);
  const core::Result<std::vector<text::Record>> body_sets =
      vorn32::ParseDiscFile(body, "fuzz", vorn32::kSetFileKinds);
  const auto held = [](const core::Result<std::vector<text::Record>>& records,
                       const std::string& key) {
    if (!records.ok() || vorn32::PartKey(key).empty()) return false;
    // Every record type begins with its part number, compared as the look-ups compare it.
    return std::any_of(records.value().begin(), records.value().end(), [&](const text::Record& r) {
      return vorn32::PartKey(r.Get(r.layout().fields[0])) == vorn32::PartKey(key);
    });
  };
  for (const std::string& key : keys) {
    if (parts.ok()) {
      core::Result<const text::Record*> found = parts.value().Lookup(key);
      if (found.ok() && found.value() != nullptr) CheckRecord(*found.value());
      if (!plain && found.ok() && found.value() == nullptr && held(body_records, key)) {
        std::abort();
      }
      if (plain) {
        const auto it = std::find(part_keys.begin(), part_keys.end(), vorn32::PartKey(key));
        const text::Record* expected =
            it == part_keys.end() ? nullptr : &whole_parts.value()[it - part_keys.begin()];
        if (!found.ok() || (found.value() == nullptr) != (expected == nullptr) ||
            (expected != nullptr && Bytes(*found.value()) != Bytes(*expected))) {
          std::abort();
        }
      }
    }
    if (sets.ok()) {
      core::Result<vorn32::PartSets> found = sets.value().Lookup(key);
      if (found.ok()) {
        for (const text::Record& record : found.value().heads) CheckRecord(record);
        for (const text::Record& record : found.value().parts) CheckRecord(record);
        if (!plain && found.value().heads.empty() && found.value().parts.empty() &&
            held(body_sets, key)) {
          std::abort();
        }
      }
      if (plain) {
        std::vector<std::string> expected, got;
        for (const bool heads : {true, false}) {
          for (const text::Record& record : whole_sets.value()) {
            if ((&record.layout() == &vorn32::kSetHeadLayout) == heads &&
                vorn32::PartKey(record.Get(vorn32::kHeadPartNo)) == vorn32::PartKey(key)) {
              expected.push_back(Bytes(record));
            }
          }
        }
        if (!found.ok()) std::abort();
        for (const text::Record& record : found.value().heads) got.push_back(Bytes(record));
        for (const text::Record& record : found.value().parts) got.push_back(Bytes(record));
        if (got != expected) std::abort();
      }
    }
  }
  return 0;
}
