// The record-file format and its reader, internal to the record manager and the record-file
// writer.
//
// A record file is one flat file, little-endian:
//
//   header (64 bytes)      magic "BXMRREC\n", format version, record size, record count, key
//                          count, header size, offset of the records, file size
//   key table              64 bytes per key: number, duplicates, segments, width, offset of its
//                          entries
//   records                record count x record size bytes, in load order (the record's id is
//                          its place here)
//   entries, per key       record count x (key width + 4) bytes: the key value followed by the
//                          record's id, sorted by key value as unsigned bytes, then by id
//
// A look-up is a binary search over one key's entries and one step to the record it names; a
// walk along a key is a step to the next entry. The reader maps the file and never copies it.
// Every offset and id read from the file is checked against the file's size before it is used,
// so that a damaged file gives a status, never a read outside the mapping.
#ifndef PLATFORM_RECMGR_FILE_FORMAT_H_
#define PLATFORM_RECMGR_FILE_FORMAT_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recmgr/record_file.h"

namespace recmgr::internal {

inline constexpr char kMagic[8] = {'B', 'X', 'M', 'R', 'R', 'E', 'C', '\n'};
inline constexpr std::uint32_t kFormatVersion = 2;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kKeyTableEntrySize = 64;
inline constexpr std::size_t kIdSize = 4;
// Ids are 32-bit; a file holds fewer records than that.
inline constexpr std::uint64_t kMaxRecords = 0xFFFFFFFFull;

// Little-endian fields of the header and the entries.
void PutU16(unsigned char* at, std::uint16_t v);
void PutU32(unsigned char* at, std::uint32_t v);
void PutU64(unsigned char* at, std::uint64_t v);
std::uint16_t GetU16(const unsigned char* at);
std::uint32_t GetU32(const unsigned char* at);
std::uint64_t GetU64(const unsigned char* at);

// The header and key table of a file with `spec`, `count` records, whose key entries start at
// the offsets the function works out; `file_size` receives the whole file's size.
std::string EncodeHeader(const FileSpec& spec, std::uint64_t count, std::uint64_t* file_size);

// What identifies the content of a file on disk: a file replaced or rewritten differs in one.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One key of a mapped file.
struct KeyIndex {
  KeyDef def{};
  std::size_t width = 0;                   // bytes of the key value
  std::size_t stride = 0;                  // width + kIdSize
  const unsigned char* entries = nullptr;  // record count entries
};

// A record file mapped for reading. Immutable once open; shared by every open of the file.
class MappedFile {
 public:
  // Maps `host_path`. On failure returns null and sets *status: kStatusFileNotFound (missing, a
  // folder or any other file that is not a plain file: a FIFO is never waited on),
  // kStatusAccessDenied (not readable), kStatusIoError (not a record file of this format, or
  // damaged).
  static std::shared_ptr<const MappedFile> Open(const std::string& host_path, std::int16_t* status);

  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const FileSpec& spec() const { return spec_; }
  const FileIdentity& identity() const { return identity_; }
  std::size_t record_count() const { return count_; }
  std::size_t key_count() const { return keys_.size(); }
  const KeyIndex& key(std::size_t slot) const { return keys_[slot]; }
  // The slot of key `number`, or -1.
  int KeySlot(std::int16_t number) const;

  // REQUIRES: i < record_count()
  std::string_view EntryKey(const KeyIndex& k, std::size_t i) const {
    return std::string_view(reinterpret_cast<const char*>(k.entries + i * k.stride), k.width);
  }
  // The record that entry i of the key names; empty when the entry names no record (a damaged
  // file). REQUIRES: i < record_count()
  std::string_view RecordOf(const KeyIndex& k, std::size_t i) const;
  // The record with id `id`. REQUIRES: id < record_count()
  std::string_view Record(std::size_t id) const;

  // The first entry whose key value is not below `value` (value.size() == k.width); record_count()
  // when there is none. `after` is an entry known to lie below `value` (or npos): the search then
  // looks forward from there first, which keeps a walk that skips ahead to a nearby key local.
  std::size_t LowerBound(const KeyIndex& k, std::string_view value,
                         std::size_t after = std::string_view::npos) const;

 private:
  MappedFile() = default;

  const unsigned char* base_ = nullptr;
  std::size_t size_ = 0;
  FileSpec spec_;
  FileIdentity identity_;
  std::size_t count_ = 0;
  const unsigned char* records_ = nullptr;
  std::vector<KeyIndex> keys_;
};

}  // namespace recmgr::internal

#endif  // PLATFORM_RECMGR_FILE_FORMAT_H_
