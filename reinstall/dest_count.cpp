/*
 * Reads a file of fixed-size records block by block and rewrites each record as a wider text
 * entry. BlockReader::Read seeks to the caller's position, fetches a block through RawFile and
 * hands its whole records to ConvertRecords. DestCountReader supplies the sizes and the record
 * layout, so its Open must come before the first Read.
 */
#include "reinstall/dest_count.h"

#include <cstdio>

namespace reinstall {
namespace {

unsigned Number16(std::string_view record, std::size_t at) {
  // The casts keep bytes from 0x80 up from turning negative: 0x01 0x2C gives 300.
  return (static_cast<unsigned char>(record[at]) << 8) | static_cast<unsigned char>(record[at + 1]);
}

// The number as decimal text of at least `width` digits, written into exactly `width` bytes at
// `out`: a wider number keeps its leading digits.
void PutDigits(unsigned number, int width, char* out) {
  char text[16];
  // With width 3, 7 becomes "007" and 1234 is cut to "123"; the loop copies no terminating zero.
  std::snprintf(text, sizeof text, "%0*u", width, number);
  for (int i = 0; i < width; ++i) out[i] = text[i];
}

}  // namespace

int RawFile::Open(std::string_view path) {
  if (file_.has_value()) return -1;
  core::Result<winapi::File> opened =
      winapi::File::Open(root_, path, winapi::File::Mode::kBinaryRead);
  if (!opened.ok()) return -1;
  file_.emplace(std::move(opened).value());
  position_ = 0;
  return 0;
}

int RawFile::Read(int count, std::string* buffer) {
  buffer->clear();
  if (!file_.has_value() || count <= 0) return 0;
  // position_ counts from 0, Get from 1.
  core::Result<std::string> bytes = file_->Get(position_ + 1, static_cast<std::size_t>(count));
  if (!bytes.ok()) return 0;
  *buffer = std::move(bytes).value();
  position_ += static_cast<std::int64_t>(buffer->size());
  return static_cast<int>(buffer->size());
}

int BlockReader::Read(std::string* entries, std::int64_t* position) {
  file().Seek(*position);
  std::string block;
  int read = file().Read(records_per_read() * record_size(), &block);
  // This also covers sizes that were not set: the count is then 0, nothing is read, and the
  // division below is not reached.
  if (read <= 0) return read;
  *position += read;
  // The whole division drops an incomplete record at the end: 40 bytes give two records of 15.
  ConvertRecords(read / record_size(), block, entries);
  return 1;
}

int DestCountReader::Open(std::string_view path) {
  int result = file().Open(path);
  SetSizes(kDestRecordsPerRead, kDestRecordSize, kDestEntrySize);
  return result;
}

void DestCountReader::ConvertRecords(int count, std::string_view records, std::string* entries) {
  const std::size_t size = static_cast<std::size_t>(entry_size());
  // Grows only: a full block needs 17066 * 18 = 307188 bytes, which fits kDestEntryBuffer. Bytes
  // behind the last entry keep their old content.
  if (entries->size() < count * size) entries->resize(count * size, '\0');
  for (int i = 0; i < count; ++i) {
    std::string_view record =
        records.substr(i * static_cast<std::size_t>(record_size()), record_size());
    char* entry = entries->data() + i * size;
    record.copy(entry, 10);
    PutDigits(Number16(record, 10), 4, entry + 10);
    PutDigits(Number16(record, 12), 3, entry + 14);
    entry[17] = record[14];
  }
}

}  // namespace reinstall
