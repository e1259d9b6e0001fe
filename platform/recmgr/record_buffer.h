// A record buffer: one fixed-size Shift-JIS block of a record type, with typed field access.
//
//   recmgr::RecordBuffer<recmgr::RubetRecord> gudtRubet;
//   std::string vin_to = gudtRubet.Get(recmgr::RubetRecord::kVINTO);  // UTF-8, blanks kept
//   gudtRubet.Set(recmgr::RubetRecord::kSHAKATA, "ABC-123");           // padded / cut to 18 bytes
//
// The block starts as all blanks. Its bytes are what the record manager reads into and what the
// record files hold; data() and size() are the data buffer and data length of a call.
#ifndef PLATFORM_RECMGR_RECORD_BUFFER_H_
#define PLATFORM_RECMGR_RECORD_BUFFER_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/recmgr/layout.h"
#include "platform/text/sjis.h"

namespace recmgr {

template <typename Layout>
class RecordBuffer {
 public:
  static constexpr std::size_t kSize = Layout::kSize;

  RecordBuffer() { Clear(); }

  // Every byte a blank.
  void Clear() { bytes_.fill(' '); }

  // The field's text, converted to UTF-8, its full width (trailing blanks kept).
  // REQUIRES: index < field.count
  std::string Get(const Field& field, std::size_t index = 0) const {
    assert(index < field.count);
    return text::ReadField(bytes_, field.OffsetOf(index), field.width);
  }

  // The field's Shift-JIS bytes as stored.
  std::string_view Raw(const Field& field, std::size_t index = 0) const {
    assert(index < field.count);
    return std::string_view(bytes_.data() + field.OffsetOf(index), field.width);
  }

  // Stores a UTF-8 text left-aligned, padded with blanks, cut at the field's width in bytes.
  void Set(const Field& field, std::string_view utf8, std::size_t index = 0) {
    assert(index < field.count);
    text::StoreField(bytes_, field.OffsetOf(index), field.width, utf8);
  }

  // Stores Shift-JIS bytes as they are, padded with blanks or cut at the field's width.
  void SetRaw(const Field& field, std::string_view sjis, std::size_t index = 0) {
    assert(index < field.count);
    char* p = bytes_.data() + field.OffsetOf(index);
    for (std::size_t i = 0; i < field.width; ++i) p[i] = i < sjis.size() ? sjis[i] : ' ';
  }

  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  static constexpr std::size_t size() { return kSize; }
  std::span<char> span() { return bytes_; }
  std::span<const char> span() const { return bytes_; }
  std::string_view view() const { return std::string_view(bytes_.data(), kSize); }

  bool operator==(const RecordBuffer&) const = default;

 private:
  std::array<char, kSize> bytes_;
};

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_RECORD_BUFFER_H_
