// Record files: how a catalogue file is stored, created and inspected.
//
// A record file is one SQLite database: a meta table (format, version, record size), a keys
// table (key number, segment, offset, length, duplicates) and a records table holding each record
// as a BLOB with one indexed BLOB column per key (the key's segments concatenated). Records of
// equal key value keep their insertion order. The record manager (recmgr.h) reads these files;
// RecordFileWriter is the only code that writes them.
#ifndef PLATFORM_RECMGR_RECORD_FILE_H_
#define PLATFORM_RECMGR_RECORD_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/recmgr/layout.h"

namespace recmgr {

// The description a record file is created from: its record size and its keys.
struct FileSpec {
  std::size_t record_size = 0;
  std::vector<KeyDef> keys;

  // The key of that number, or nullptr.
  const KeyDef* FindKey(int16_t number) const;
};

// The description of a record type of the layout table.
FileSpec SpecOf(const LayoutInfo& layout);

// Checks a description: record size 1..65535, at least one key, key numbers 0..118 without
// repeats, 1..4 segments per key, every segment inside the record and of length >= 1.
core::Status Validate(const FileSpec& spec);

// The key value of `record` for `key`: its segments' bytes, concatenated.
// REQUIRES: record.size() covers every segment of key
std::string KeyOf(const KeyDef& key, std::string_view record);

// Builds a record file out of sight and puts it in place at the end: everything is written to a
// temporary file beside the target, and only Commit() renames it over the target. A writer that
// is destroyed without a successful Commit() removes its temporary file; the target is untouched.
// Not thread-safe.
class RecordFileWriter {
 public:
  // A new, empty file with `spec` that will replace `path` (which need not exist).
  static core::Result<std::unique_ptr<RecordFileWriter>> Create(const std::string& path,
                                                                const FileSpec& spec);
  // A copy of the existing record file `path`, to which records are added.
  static core::Result<std::unique_ptr<RecordFileWriter>> Append(const std::string& path);

  ~RecordFileWriter();
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;

  const FileSpec& spec() const { return spec_; }

  // Adds one record. Fails (code 22) when its size is not the record size, or (code 5) when a key
  // without duplicates already holds its value; the file is then unchanged by this call.
  core::Status Insert(std::string_view record);

  // Finishes the file and renames it over the target.
  core::Status Commit();

  struct Impl;  // defined in record_file.cpp

 private:
  RecordFileWriter(std::unique_ptr<Impl> impl, FileSpec spec);
  std::unique_ptr<Impl> impl_;
  FileSpec spec_;
};

// What a record file says about itself.
struct FileStats {
  FileSpec spec;
  std::size_t records = 0;
  std::vector<std::size_t> distinct_values;  // per key of spec.keys, in that order
};

// Reads the description and counts of a record file; a file that is not a record file fails with
// code 2, a missing one with code 12.
core::Result<FileStats> ReadStats(const std::string& path);

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_RECORD_FILE_H_
