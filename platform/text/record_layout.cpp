/*
 * Checks layout tables and moves UTF-8 text in and out of a fixed-size buffer of Shift-JIS bytes.
 * Access by name scans the layout for the field and hands over to the overload that takes the
 * field, which leaves conversion, padding and cutting to ReadField and StoreField. A Record takes
 * its layout as given without running CheckLayout, so fields that lie inside the buffer are a
 * precondition.
 */
#include "platform/text/record_layout.h"

#include <cassert>
#include <string>

#include "platform/text/sjis.h"

namespace text {
namespace {

core::Status LayoutError(const RecordLayout& layout, const Field& field, std::string_view what) {
  return core::Status(
      -1, std::string(layout.name) + "." + std::string(field.name) + ": " + std::string(what));
}

core::Status NoSuchField(const RecordLayout& layout, std::string_view field_name) {
  return core::Status(-1, std::string(layout.name) + " has no field " + std::string(field_name));
}

}  // namespace

const Field* RecordLayout::Find(std::string_view field_name) const {
  for (const Field& field : fields) {
    if (field.name == field_name) return &field;
  }
  return nullptr;
}

core::Status CheckLayout(const RecordLayout& layout) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const Field& field = layout.fields[i];
    if (field.width == 0) return LayoutError(layout, field, "no width");
    // Comparing with the end of the previous field enforces order and separation at once: after a
    // field at 2 of width 2, offset 3 fails and offset 6 leaves a legal gap.
    if (field.offset < end) return LayoutError(layout, field, "overlaps the field before it");
    if (field.offset + field.width > layout.size) {
      return LayoutError(layout, field, "ends beyond the record");
    }
    // Find returns the first match, so a second field of the same name could never be reached by
    // name.
    for (std::size_t k = 0; k < i; ++k) {
      if (layout.fields[k].name == field.name) return LayoutError(layout, field, "named twice");
    }
    end = field.offset + field.width;
  }
  return core::Status::Ok();
}

Record::Record(const RecordLayout& layout) : layout_(&layout), bytes_(layout.size, ' ') {}

void Record::Clear() { bytes_.assign(layout_->size, ' '); }

std::string Record::Get(const Field& field) const {
  assert(field.offset + field.width <= bytes_.size());
  return ReadField(bytes(), field.offset, field.width);
}

void Record::Set(const Field& field, std::string_view utf8) {
  assert(field.offset + field.width <= bytes_.size());
  StoreField(bytes(), field.offset, field.width, utf8);
}

core::Result<std::string> Record::Get(std::string_view field_name) const {
  const Field* field = layout_->Find(field_name);
  if (field == nullptr) return NoSuchField(*layout_, field_name);
  return Get(*field);
}

core::Status Record::Set(std::string_view field_name, std::string_view utf8) {
  const Field* field = layout_->Find(field_name);
  if (field == nullptr) return NoSuchField(*layout_, field_name);
  Set(*field, utf8);
  return core::Status::Ok();
}

}  // namespace text
