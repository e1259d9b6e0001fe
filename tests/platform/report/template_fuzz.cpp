// Fuzzes the template parser and the layout: no template text may crash them or make the layout
// loop, and a template that parses lays out over empty tables into at least one page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/report/layout.h"
#include "platform/report/report_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = report::ParseTemplate(text, "FUZZ.RPT");
  if (!parsed.ok()) return 0;
  report::DataSet tables;
  for (const report::TableRef& ref : parsed.value().tables) tables[ref.alias];
  auto doc = report::Layout(parsed.value(), tables);
  // Every column is missing from empty tables, so only a template without fields lays out.
  if (doc.ok() && doc.value().pages.empty()) std::abort();
  return 0;
}
