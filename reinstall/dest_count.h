// The reader of the catalogue disc's marker file "Destcnt.*": fixed 15-byte records, each turned
// into an 18-byte entry whose first two bytes of the first entry are the disc's destination code.
//
// Record: bytes 0-9 as they are, a 16-bit number at 10 and one at 12 (most significant byte
// first), byte 14 as it is. Entry: bytes 0-9, the first number as at least 4 decimal digits
// ("%04ld"), the second as at least 3 ("%03ld"), the record's byte 14. A number too wide for its
// place keeps its leading digits.
#ifndef REINSTALL_DEST_COUNT_H_
#define REINSTALL_DEST_COUNT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/winapi/files.h"
#include "platform/winapi/paths.h"

namespace reinstall {

inline constexpr int kDestRecordSize = 15;
inline constexpr int kDestEntrySize = 18;
inline constexpr int kDestRecordsPerRead = 17066;
// The entry buffer the disc check reads into.
inline constexpr std::size_t kDestEntryBuffer = 307200;

// One file opened for reading, shared with other readers (the disc may be read-only).
class RawFile {
 public:
  explicit RawFile(const winapi::Root& root) : root_(root) {}
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  virtual ~RawFile() = default;

  // -1 while a file is open; otherwise opens the existing file and answers 0, or -1 when it
  // cannot be opened.
  virtual int Open(std::string_view path);
  virtual void Close() { file_.reset(); }
  // Moves to a byte position from the file's start.
  virtual void Seek(std::int64_t position) { position_ = position; }
  // Reads up to `count` bytes at the position into `*buffer` (replacing it); the number read, 0
  // at the end of the file or when nothing can be read.
  virtual int Read(int count, std::string* buffer);

 private:
  const winapi::Root& root_;
  std::optional<winapi::File> file_;
  std::int64_t position_ = 0;
};

// Reads a file of fixed records in blocks and turns each record into an entry.
class RecordReader {
 public:
  explicit RecordReader(const winapi::Root& root) : file_(root) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  virtual ~RecordReader() = default;

  virtual int Open(std::string_view path) = 0;
  // Reads the next block at `*position` (which grows by the bytes read) and writes its entries
  // into `*entries` from the start. 1 when something was read, otherwise the file's answer (0 at
  // the end or for an unreadable file).
  virtual int Read(std::string* entries, std::int64_t* position) = 0;
  // Turns `count` whole records into entries.
  virtual void ConvertRecords(int count, std::string_view records, std::string* entries) = 0;
  void Close() { file_.Close(); }

  RawFile& file() { return file_; }
  int records_per_read() const { return records_per_read_; }
  int record_size() const { return record_size_; }
  int entry_size() const { return entry_size_; }
  void SetSizes(int records_per_read, int record_size, int entry_size) {
    records_per_read_ = records_per_read;
    record_size_ = record_size;
    entry_size_ = entry_size;
  }

 private:
  RawFile file_;
  int records_per_read_ = 0;
  int record_size_ = 0;
  int entry_size_ = 0;
};

class BlockReader : public RecordReader {
 public:
  using RecordReader::RecordReader;
  int Read(std::string* entries, std::int64_t* position) override;
};

// The marker file "Destcnt.*".
class DestCountReader : public BlockReader {
 public:
  using BlockReader::BlockReader;
  int Open(std::string_view path) override;
  void ConvertRecords(int count, std::string_view records, std::string* entries) override;
};

}  // namespace reinstall

#endif  // REINSTALL_DEST_COUNT_H_
