// Fixed-width records described by a layout table.
//
// A record is a fixed-size block of Shift-JIS text fields without separators. Each record type
// has one layout table: its fields with their names, byte offsets and byte widths, in offset
// order. Readers, writers and the demo catalogue builder all work from the same table:
//
//   inline constexpr text::Field kMkrnmFields[] = {
//       {"order", 0, 2}, {"MKRCODE", 2, 2}, {"MKRNAME", 4, 20}};
//   inline constexpr text::RecordLayout kMkrnmLayout{"MkrnmRecord", 24, kMkrnmFields};
//
// Field values are UTF-8 text; storing left-aligns, pads with blanks and cuts on a character
// boundary as StoreField does (sjis.h).
#ifndef PLATFORM_TEXT_RECORD_LAYOUT_H_
#define PLATFORM_TEXT_RECORD_LAYOUT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace text {

// One field: its name as the record type names it, its offset and width in bytes.
struct Field {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t width = 0;
};

// The layout of one record type. Tables are static: a Record keeps a pointer to its layout.
struct RecordLayout {
  std::string_view name;
  std::size_t size = 0;  // bytes
  std::span<const Field> fields;

  // The field of that name, or nullptr when the layout has none.
  const Field* Find(std::string_view field_name) const;
};

// Ok when every field has a width, lies inside the record and begins after the end of the one
// before it (gaps are allowed, overlaps are not) and no two fields share a name; otherwise a
// status (-1) that names the first offending field.
core::Status CheckLayout(const RecordLayout& layout);

// A record buffer of one record type: exactly layout.size bytes, all blanks when new.
class Record {
 public:
  // REQUIRES: `layout` outlives the record.
  explicit Record(const RecordLayout& layout);

  const RecordLayout& layout() const { return *layout_; }

  // The raw bytes, for the record manager and for files.
  std::span<char> bytes() { return bytes_; }
  std::span<const char> bytes() const { return bytes_; }

  // Every byte a blank again.
  void Clear();

  // A field's text, decoded (trailing blanks kept: the width survives decoding).
  // REQUIRES: `field` lies inside the record (a field of its layout does).
  std::string Get(const Field& field) const;
  // Stores `utf8` into the field, left-aligned, blank-padded and cut to its width.
  // REQUIRES: as for Get.
  void Set(const Field& field, std::string_view utf8);

  // The same by field name; a name the layout lacks gives a status (-1) and changes nothing.
  core::Result<std::string> Get(std::string_view field_name) const;
  core::Status Set(std::string_view field_name, std::string_view utf8);

 private:
  const RecordLayout* layout_;
  std::string bytes_;
};

}  // namespace text

#endif  // PLATFORM_TEXT_RECORD_LAYOUT_H_
