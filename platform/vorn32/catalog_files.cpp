#include "platform/vorn32/catalog_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/disc_file.h"

namespace vorn32 {

const CharField* CharLayout::Find(std::string_view field_name) const {
  for (const CharField& field : fields) {
    if (field.name == field_name) return &field;
  }
  return nullptr;
}

std::string BlankRecord(const CharLayout& layout) { return std::string(layout.width, ' '); }

std::string GetField(std::string_view record, const CharField& field) {
  return text::vb::Mid(record, field.offset + 1, field.width);
}

void SetField(std::string& record, const CharField& field, std::string_view value) {
  std::string cut = text::vb::Left(value, field.width);
  cut.append(field.width - text::vb::Len(cut), ' ');
  record = text::vb::Left(record, field.offset) + cut +
           text::vb::Mid(record, field.offset + field.width + 1);
}

std::span<const CharLayout* const> CatalogLayouts() {
  static constexpr const CharLayout* kAll[] = {
      &kVinTableLayout,   &kModelSeriesLayout, &kOpCodeLayout,   &kSpecDescriptionLayout,
      &kChangeCodeLayout, &kMonthChangeLayout, &kAppNameLayout,  &kPositionLayout,
      &kCatalogLayout,    &kPartCodeIndexLayout, &kUnclearCodeLayout};
  return kAll;
}

core::Result<std::vector<std::string>> ReadCatalogFile(const std::string& path,
                                                       const CharLayout& layout) {
  core::Result<std::string> content = ReadWholeFile(path);
  if (!content.ok()) return content.status();
  return ParseCatalogFile(content.value(), path, layout);
}

core::Result<std::vector<std::string>> ParseCatalogFile(std::string_view content,
                                                        std::string_view name,
                                                        const CharLayout& layout) {
  std::vector<std::string> records;
  core::Status read = ForEachLine(content, [&](std::size_t line_no, std::string_view line) {
    if (line.empty()) return core::Status::Ok();
    std::string record = text::FromSjis(line);
    const std::size_t chars = text::vb::Len(record);
    if (chars > layout.width) {
      return core::Status(kErrCatalogFileBad,
                          std::string(name) + " line " + std::to_string(line_no) + ": " +
                              std::to_string(chars) + " characters, more than a " +
                              std::string(layout.name) + " holds (" +
                              std::to_string(layout.width) + ")");
    }
    record.append(layout.width - chars, ' ');
    records.push_back(std::move(record));
    return core::Status::Ok();
  });
  if (!read.ok()) return read;
  return records;
}

core::Status WriteCatalogFile(const std::string& path, std::span<const std::string> records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return core::Status(kErrCatalogFileNotFound, path + ": cannot be written");
  for (const std::string& record : records) out << text::ToSjis(record) << "\r\n";
  out.close();
  if (!out) return core::Status(kErrCatalogFileNotFound, path + ": cannot be written");
  return core::Status::Ok();
}

}  // namespace vorn32
