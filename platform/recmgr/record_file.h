// Record files: how a catalogue file is stored, created and inspected.
//
// A record file holds fixed-size records in load order and, for each key, the key values of all
// records sorted as unsigned bytes (records of equal key value in load order), so that a look-up
// is one binary search and a walk along a key is a step to the next entry (file_format.h gives
// the layout). The record manager (recmgr.h) reads these files; RecordFileWriter is the only code
// that writes them. Failures carry the record manager's statuses (status.h).
#ifndef PLATFORM_RECMGR_RECORD_FILE_H_
#define PLATFORM_RECMGR_RECORD_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"
#include "platform/recmgr/layout.h"
#include "platform/recmgr/status.h"

namespace recmgr {

// The description a record file is created from: its record size and its keys. The records are
// stored in the order of the first key listed.
struct FileSpec {
  std::size_t record_size = 0;
  std::vector<KeyDef> keys;

  // The key of that number, or nullptr.
  const KeyDef* FindKey(int16_t number) const;
};

// True when two descriptions read alike: the same record size and the same keys (numbers and
// segments). Neither the order of the keys nor whether a key allows duplicates changes how a file
// reads.
bool SameShape(const FileSpec& a, const FileSpec& b);

// The description of a record type of the layout table.
FileSpec SpecOf(const LayoutInfo& layout);

// Checks a description: record size 1..65535 (else kStatusBufferTooShort), at least one key, key
// numbers 0..118 without repeats, 1..4 segments per key, every segment inside the record and of
// length >= 1 (else kStatusBadKeyNumber).
core::Status Validate(const FileSpec& spec);

// The key value of `record` for `key`: its segments' bytes, concatenated.
// REQUIRES: record.size() covers every segment of key
std::string KeyOf(const KeyDef& key, std::string_view record);

// Builds a record file out of sight and puts it in place at the end: everything is written to a
// temporary file beside the target, and only Commit() renames it over the target. A writer that
// is destroyed without a successful Commit() removes its temporary file; the target is untouched.
// The key values are kept in memory until Commit() sorts them (about the key widths plus 4 bytes
// per record and key). Not thread-safe.
class RecordFileWriter {
 public:
  // A new, empty file with `spec` that will replace `path` (which need not exist). Fails with
  // kStatusBadKeyNumber or kStatusBufferTooShort for a description Validate refuses, with
  // kStatusIoError when the temporary file cannot be written.
  static core::Result<std::unique_ptr<RecordFileWriter>> Create(const std::string& path,
                                                                const FileSpec& spec);
  // A copy of the existing record file `path`, to which records are added. Fails with
  // kStatusFileNotFound when it is missing, kStatusIoError when it is no record file.
  static core::Result<std::unique_ptr<RecordFileWriter>> Append(const std::string& path);

  ~RecordFileWriter();
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;

  const FileSpec& spec() const { return spec_; }

  // Adds one record. Fails with kStatusBufferTooShort when its size is not the record size,
  // kStatusDuplicateKey when a key without duplicates already holds its value (the file is then
  // unchanged by this call), kStatusIoError when the temporary file cannot be written.
  core::Status Insert(std::string_view record);

  // Sorts the keys, writes them, syncs the file and renames it over the target
  // (kStatusIoError when any of that fails).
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
// kStatusIoError, a missing one with kStatusFileNotFound. The record count comes from the file's
// header; the distinct values are counted along the sorted keys.
core::Result<FileStats> ReadStats(const std::string& path);

}  // namespace recmgr

#endif  // PLATFORM_RECMGR_RECORD_FILE_H_
