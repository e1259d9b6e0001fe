// The record-file format and its reader, internal to the record manager and the record-file
// writer.
//
// A record file is one flat file, little-endian:
//
//   header (64 bytes)   magic "BXMRREC\n", format version, record size, record count, key count,
//                       header size, offsets of the records and of the load order, file size
//   key table           64 bytes per key: number, duplicates, segments, width, where its leaf
//                       level starts, how many index levels it has and where they start
//   records             the records, sorted by the first key of the key table as unsigned bytes
//                       (records of equal value in load order): the first key's leaf level
//   load order          4 bytes per record: its place in the order the records were loaded
//   per further key     its leaf level, record count entries of the key value and the record's
//                       place among the records, sorted by value and then load order
//   per key             its index levels: level 1 holds the first value of every leaf block,
//                       level n + 1 the first value of every block of level n, up to a level
//                       that fits in one block
//
// Blocks are about 4 KiB: a leaf block holds as many records or entries as fit (at least one),
// an index block as many values (at least two). A look-up reads one block per level, top down,
// then the record's block: for a million records of the first key, the index blocks stay in
// memory after the first look-ups and a record is found by one read; along a further key, by
// two. Blocks are read with pread, never mapped: a page reached for the first time through a
// mapping costs a page fault (on the virtual machines this was measured on, several times a read
// of a block from the page cache), and a file cut short under a mapping would end the program
// with SIGBUS at the next read of a page it no longer holds, where a read comes back short and is
// a status. Index blocks are kept in a small cache per file from their first read on. A record
// or entry block read for the first time is read into the reader's one scratch buffer and not
// kept: most of them are read once in a run (the look-ups of a run's first F5 each reach record
// blocks of their own), and keeping one takes fresh memory, whose first touch costs a fault as
// well. One read again is kept from then on, so that the look-ups of a repeated action find
// their blocks in memory.
//
// Every offset, count and place read from a file is checked before it is used, so a damaged
// file gives a status, never a read outside the file.
#ifndef PLATFORM_RECMGR_FILE_FORMAT_H_
#define PLATFORM_RECMGR_FILE_FORMAT_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/recmgr/record_file.h"

namespace recmgr::internal {

inline constexpr char kMagic[8] = {'B', 'X', 'M', 'R', 'R', 'E', 'C', '\n'};
inline constexpr std::uint32_t kFormatVersion = 2;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kKeyTableEntrySize = 64;
inline constexpr std::size_t kPlaceSize = 4;  // a record's place, and its load order
inline constexpr std::size_t kBlockBytes = 4096;
// Places are 32-bit; a file holds fewer records than that.
inline constexpr std::uint64_t kMaxRecords = 0xFFFFFFFFull;

// Little-endian fields.
void PutU16(unsigned char* at, std::uint16_t v);
void PutU32(unsigned char* at, std::uint32_t v);
void PutU64(unsigned char* at, std::uint64_t v);
std::uint16_t GetU16(const unsigned char* at);
std::uint32_t GetU32(const unsigned char* at);
std::uint64_t GetU64(const unsigned char* at);

// One level of a key: `count` items of `stride` bytes from `offset`, `per_block` to a block.
struct Level {
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
  std::size_t stride = 0;
  std::size_t per_block = 0;

  std::uint64_t Blocks() const { return count == 0 ? 0 : (count - 1) / per_block + 1; }
  std::uint64_t Bytes() const { return count * stride; }
};

// Where everything of a file with a given description and record count lies: the one place
// that works it out, for the writer and for the reader's checks.
struct Placement {
  std::uint64_t records = 0;     // offset of the records (the first key's leaf level)
  std::uint64_t load_order = 0;  // offset of the load order
  // Per key: levels[0] is the leaf level, levels[1..] the index levels, the top one last.
  std::vector<std::vector<Level>> keys;
  std::uint64_t file_size = 0;
};
// Fails (nothing) when the sizes overflow.
bool Place(const FileSpec& spec, std::uint64_t count, Placement* out);

// The header and key table of a file.
std::string EncodeHeader(const FileSpec& spec, std::uint64_t count, const Placement& placement);

// What identifies the content of a file on disk: a file replaced or rewritten differs in one.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A record file open for reading, shared by every open of it. Not thread-safe.
class FileReader {
 public:
  // A block's bytes: held by the cache, or lying in the file's mapping.
  struct Block {
    std::shared_ptr<const char[]> owned;
    std::string_view bytes;
    explicit operator bool() const { return bytes.data() != nullptr; }
  };

  // Opens `host_path`. On failure returns null and sets *status: kStatusFileNotFound (missing, a
  // folder or any other file that is not a plain file: a FIFO is never waited on),
  // kStatusAccessDenied (not readable), kStatusIoError (not a record file of this format, or
  // damaged).
  static std::shared_ptr<FileReader> Open(const std::string& host_path, std::int16_t* status);

  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  const FileSpec& spec() const { return spec_; }
  const FileIdentity& identity() const { return identity_; }
  // True while the file this reader holds is still the file on disk and unchanged: not deleted,
  // not replaced by another file (either leaves it without a name), not rewritten. One fstat.
  bool Unchanged() const;
  std::size_t record_count() const { return static_cast<std::size_t>(count_); }
  // The slot of key `number` in spec().keys, or -1.
  int KeySlot(std::int16_t number) const;

  // Entry i of a key, in key order: its value and its record. False when the file is damaged or
  // cannot be read there. REQUIRES: i < record_count()
  bool Entry(int slot, std::size_t i, std::string* value, std::string* record);
  // The value of entry i alone.
  bool Value(int slot, std::size_t i, std::string* value);

  // The first entry of the key whose value is not below `value` (value.size() == the key's
  // width); record_count() when there is none. `from`, when not npos, is an entry known to lie
  // below `value`: the search looks in its block first. False when the file cannot be read.
  bool LowerBound(int slot, std::string_view value, std::size_t from, std::size_t* at);

  // The record loaded n-th (n < record_count()), for copying a file.
  bool LoadedRecord(std::size_t n, std::string* record);

 private:
  FileReader() = default;
  // Block j of level l of a key, from the cache or the file; null when it cannot be read. Its
  // bytes are valid until the next read of this reader.
  Block ReadBlock(int slot, std::size_t level, std::uint64_t j);
  Block ReadBytes(std::uint64_t offset, std::size_t length);
  // The value stored at position k of block `b` of level l (an entry, a record or an index value).
  std::string_view ValueAt(int slot, std::size_t level, std::string_view b, std::size_t k,
                           std::string* scratch) const;
  bool RecordAt(std::uint64_t place, std::string* record);

  int fd_ = -1;
  FileSpec spec_;
  FileIdentity identity_;
  std::uint64_t count_ = 0;
  Placement placement_;

  // The record or entry block read last when it was read for the first time, in the scratch
  // buffer; and those read once since (forgotten all at once when they are many: a block
  // forgotten counts as not read).
  static constexpr std::uint64_t kNoBlock = ~std::uint64_t{0};
  std::vector<char> scratch_;
  std::uint64_t scratch_block_ = kNoBlock;
  static constexpr std::size_t kReadOnceKnown = 4096;
  std::unordered_set<std::uint64_t> read_once_;
  // The blocks kept, most recently read first.
  static constexpr std::size_t kCachedBlocks = 512;
  std::list<std::pair<std::uint64_t, Block>> recent_;
  std::unordered_map<std::uint64_t, std::list<std::pair<std::uint64_t, Block>>::iterator> cached_;
  std::vector<std::uint32_t> loaded_;  // LoadedRecord: the place of the record loaded n-th
};

}  // namespace recmgr::internal

#endif  // PLATFORM_RECMGR_FILE_FORMAT_H_
