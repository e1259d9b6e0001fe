// Catalogue files come from a disc: any bytes, indexed or plain, must give records of exactly
// their layout's width or a status, whatever a look-up asks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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
    if (!file.ok()) continue;
    for (const std::string& key : keys) {
      if (!layout->key.empty()) {
        core::Result<const std::vector<std::string>*> found =
            file.value()->With(vorn32::SearchKey(*layout, {key}));
        if (found.ok()) CheckRecords(*found.value(), *layout);
      }
      for (std::size_t first : {std::size_t{1}, std::size_t{2}, key.size() + 1}) {
        core::Result<const std::vector<std::string>*> run =
            file.value()->Run(first, layout->fields.front(), text::vb::Trim(key));
        if (run.ok()) CheckRecords(*run.value(), *layout);
      }
    }
  }
  return 0;
}
