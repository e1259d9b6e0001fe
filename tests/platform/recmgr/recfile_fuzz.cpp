// The record-file tool's two loaders on any text. The first line names the record layout (its
// type or file name); the rest is the TSV or the fixed-width text. Every record a loader accepts
// has the record size and keys without a NUL byte; every refusal names its line and stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_file.h"
#include "tests/support/fuzz_support.h"
#include "tools/recfile/recfile.h"

#ifndef RECFILE_FUZZ_TSV
#error "RECFILE_FUZZ_TSV must be 1 (TSV loader) or 0 (fixed-width loader)"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  if (eol == std::string_view::npos) return 0;
  const recmgr::LayoutInfo* layout = recmgr::FindLayout(input.substr(0, eol));
  if (layout == nullptr) return 0;
  const recmgr::FileSpec spec = recmgr::SpecOf(*layout);

  std::istringstream in{std::string(input.substr(eol + 1))};
  recfile::Input records;
  records.source = "FUZZ";
  const std::optional<std::string> fault = RECFILE_FUZZ_TSV
                                               ? recfile::ReadTsv(in, *layout, spec, &records)
                                               : recfile::ReadFixed(in, spec, &records);
  if (fault) {
    FUZZ_CHECK(fault->starts_with("FUZZ:"));
    // A message quotes only the start of a value (a field name or a value of a few dozen bytes).
    FUZZ_CHECK(fault->size() < 400);
    return 0;
  }
  FUZZ_CHECK(records.records.size() == records.lines.size());
  for (const std::string& record : records.records) {
    FUZZ_CHECK(record.size() == layout->size);
    for (const recmgr::KeyDef& k : spec.keys) {
      FUZZ_CHECK(recmgr::KeyOf(k, record).find('\0') == std::string::npos);
    }
  }
  return 0;
}
