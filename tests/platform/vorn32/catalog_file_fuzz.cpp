// Catalogue files come from a disc: any bytes, indexed or plain, must give records of exactly
// their layout's width or a status, whatever a look-up asks; a plain file, read through without
// being held, answers as its records read whole do; and a look-up of a file that answered others
// before (a plain file's noted places and hashes) answers as the same look-up of the file
// opened for it alone, damaged or not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/line_file.h"

namespace {

void CheckRecords(const std::vector<std::string>& records, const vorn32::CharLayout& layout) {
  for (const std::string& record : records) {
    if (text::vb::Len(record) != layout.width) std::abort();
  }
}

using Found = core::Result<const std::vector<std::string>*>;

// A look-up of a file that answered others before, and the same look-up of the file opened for
// it alone: the same records, or the same failure.
void CheckAlike(const Found& kept, const Found& alone) {
  if (kept.ok() != alone.ok()) std::abort();
  if (!kept.ok() && kept.status().code() != alone.status().code()) std::abort();
  if (kept.ok() && *kept.value() != *alone.value()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  // The keys looked up: the first characters of the input's lines, and a few of their own.
  std::vector<std::string> keys = {"", "0446501", "P01", "~~~~~~~"};
  for (std::size_t at = 0; at < content.size() && keys.size() < 12;) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    keys.push_back(content.substr(at, std::min<std::size_t>(end - at, 7)));
    at = end + 1;
  }
  for (const vorn32::CharLayout* layout :
       {&vorn32::kPartCodeIndexLayout, &vorn32::kPositionLayout, &vorn32::kCatalogLayout,
        &vorn32::kMonthChangeLayout}) {
    core::Result<std::unique_ptr<vorn32::CatalogFile>> file =
        vorn32::OpenCatalogSource(vorn32::MemorySource(content), "fuzz", *layout);
    // Bytes that read whole as records are a plain file (an indexed line is longer than its
    // record), which answers as those records do; one without any is a damaged disc where every
    // disc holds records of the file (all but the month changes here).
    const core::Result<std::vector<std::string>> whole =
        vorn32::ParseCatalogFile(content, "fuzz", *layout);
    if (whole.ok() && whole.value().empty() && layout != &vorn32::kMonthChangeLayout) {
      if (file.ok()) std::abort();
      continue;
    }
    if (whole.ok() && !file.ok()) std::abort();
    const auto alone = [&]() {
      return std::move(
          vorn32::OpenCatalogSource(vorn32::MemorySource(content), "fuzz", *layout).value());
    };
    if (!file.ok()) continue;
    for (const std::string& key : keys) {
      if (!layout->key.empty()) {
        const std::string search = vorn32::SearchKey(*layout, {key});
        core::Result<const std::vector<std::string>*> found = file.value()->With(search);
        CheckAlike(found, alone()->With(search));
        if (found.ok()) CheckRecords(*found.value(), *layout);
        if (whole.ok()) {
          std::vector<std::string> expected;
          for (const std::string& record : whole.value()) {
            if (vorn32::RecordKey(*layout, record) == search) expected.push_back(record);
          }
          if (!found.ok() || *found.value() != expected) std::abort();
        }
      }
      for (std::size_t first : {std::size_t{1}, std::size_t{2}, key.size() + 1}) {
        const std::string value = text::vb::Trim(key);
        core::Result<const std::vector<std::string>*> run =
            file.value()->Run(first, layout->fields.front(), value);
        CheckAlike(run, alone()->Run(first, layout->fields.front(), value));
        if (run.ok()) CheckRecords(*run.value(), *layout);
        if (whole.ok()) {
          std::vector<std::string> expected;
          for (std::size_t i = first - 1; i < whole.value().size(); ++i) {
            const std::string& record = whole.value()[i];
            if (text::vb::Trim(vorn32::GetField(record, layout->fields.front())) != value) break;
            expected.push_back(record);
          }
          if (!run.ok() || *run.value() != expected) std::abort();
        }
      }
    }
  }
  return 0;
}
