/*
 * Lays out, writes the header of and reads a record file with sorted keys. Place computes from the
 * description and the record count where each part lies; EncodeHeader stores that layout, and
 * FileReader::Open computes it again and refuses a file that disagrees. The records lie in the
 * order of the first key, each further key has a list of entries (value and record place), and
 * index levels above them narrow a search. Reads by block pass through ReadBlock, whose scratch
 * buffer and cache are shared by the lookups, so a returned view may last only until the next
 * read.
 */
#include "platform/recmgr/file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/recmgr/status.h"

namespace recmgr::internal {

// Numbers are stored low byte first, byte by byte, so the file reads the same on any host and
// needs no alignment: 0x1234 becomes 0x34 0x12.
void PutU16(unsigned char* at, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU64(unsigned char* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t GetU16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::uint32_t GetU32(const unsigned char* at) {
  std::uint32_t v = 0;
  // Starts with the highest byte, which lies last, and shifts it up as the lower ones follow.
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
std::uint64_t GetU64(const unsigned char* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

// Order in the file: header and key table, records, load order, then for each key its entries (not
// for the first key) and its index levels from the bottom up. Leaves *out untouched when it fails.
// The record size must not be 0, as it is divided by below.
bool Place(const FileSpec& spec, std::uint64_t count, Placement* out) {
  if (count > kMaxRecords || spec.keys.empty()) return false;
  Placement p;
  const std::uint64_t header = kHeaderSize + kKeyTableEntrySize * spec.keys.size();
  p.records = header;
  p.load_order = p.records + count * spec.record_size;
  // The next free position; each level added below moves it on by its own size.
  std::uint64_t offset = p.load_order + count * kPlaceSize;
  for (std::size_t k = 0; k < spec.keys.size(); ++k) {
    const std::size_t width = spec.keys[k].Width();
    // A key without bytes could not be indexed, and the fanout below divides by the width.
    if (width == 0) return false;
    std::vector<Level> levels;
    if (k == 0) {
      // The records themselves serve as the lowest level of the first key, so offset does not move
      // here. A record larger than a block gets a block of its own.
      levels.push_back(Level{p.records, count, spec.record_size,
                             std::max<std::size_t>(1, kBlockBytes / spec.record_size)});
    } else {
      const std::size_t stride = width + kPlaceSize;
      levels.push_back(Level{offset, count, stride, std::max<std::size_t>(1, kBlockBytes / stride)});
      offset += levels.back().Bytes();
    }
    // At least 2, so that each level has fewer blocks than the one below and the loop ends even
    // for very wide keys.
    const std::size_t fanout = std::max<std::size_t>(2, kBlockBytes / width);
    // Each index item holds the first value of one block below. With a fanout of 100, 25000 leaf
    // blocks give index levels of 25000, 250 and 3 items; the last fits one block and ends the
    // loop.
    while (levels.back().Blocks() > 1) {
      levels.push_back(Level{offset, levels.back().Blocks(), width, fanout});
      offset += levels.back().Bytes();
    }
    p.keys.push_back(std::move(levels));
  }
  p.file_size = offset;
  *out = std::move(p);
  return true;
}

// The placement must come from Place for the same spec and count, since its key list is indexed
// alongside spec.keys.
std::string EncodeHeader(const FileSpec& spec, std::uint64_t count, const Placement& placement) {
  const std::size_t header_size = kHeaderSize + kKeyTableEntrySize * spec.keys.size();
  // Starts as zeros, so the bytes that no field covers, such as 52 to 55 of a key entry, have a
  // fixed value.
  std::string out(header_size, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  PutU32(p + 8, kFormatVersion);
  PutU32(p + 12, static_cast<std::uint32_t>(spec.record_size));
  PutU64(p + 16, count);
  PutU32(p + 24, static_cast<std::uint32_t>(spec.keys.size()));
  PutU32(p + 28, static_cast<std::uint32_t>(header_size));
  PutU64(p + 32, placement.load_order);
  PutU64(p + 40, placement.file_size);
  PutU64(p + 48, placement.records);
  for (std::size_t i = 0; i < spec.keys.size(); ++i) {
    const KeyDef& k = spec.keys[i];
    const std::vector<Level>& levels = placement.keys[i];
    unsigned char* e = p + kHeaderSize + i * kKeyTableEntrySize;
    PutU16(e, static_cast<std::uint16_t>(k.number));
    e[2] = k.duplicates ? 1 : 0;
    e[3] = static_cast<unsigned char>(k.segment_count);
    PutU32(e + 4, static_cast<std::uint32_t>(k.Width()));
    // The pairs of offset and length start at byte 8 and the next field at byte 40, which leaves
    // room for four segments.
    for (std::size_t s = 0; s < k.segment_count; ++s) {
      PutU32(e + 8 + 8 * s, static_cast<std::uint32_t>(k.segments[s].offset));
      PutU32(e + 12 + 8 * s, static_cast<std::uint32_t>(k.segments[s].length));
    }
    PutU64(e + 40, levels[0].offset);
    PutU32(e + 48, static_cast<std::uint32_t>(levels.size() - 1));
    // Zero when the lowest level fits one block and the key has no index.
    PutU64(e + 56, levels.size() > 1 ? levels[1].offset : 0);
  }
  return out;
}

namespace {

// Reads exactly `length` bytes at `offset`; false on a short read or an error.
bool ReadAt(int fd, std::uint64_t offset, std::size_t length, char* into) {
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
    // A signal came before any byte was read; the same read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file, which here counts as a failure like an error does.
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::shared_ptr<FileReader> FileReader::Open(const std::string& host_path, std::int16_t* status) {
  // Not blocking: a FIFO or a device in the catalogue's place must not stop the program.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *status = (errno == EACCES || errno == EPERM) ? kStatusAccessDenied : kStatusFileNotFound;
    return nullptr;
  }
  std::shared_ptr<FileReader> file(new FileReader());
  // From here the reader owns the descriptor, and its destructor closes it on each early return
  // below.
  file->fd_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *status = kStatusFileNotFound;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Device, inode, size and modification time in nanoseconds, kept for Unchanged to compare with.
  file->identity_ = FileIdentity{
      st.st_dev, st.st_ino, st.st_size,
      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  *status = kStatusIoError;

  // Each null return from here on reports kStatusIoError, set just above; kStatusOk replaces it
  // only after the last check.
  unsigned char h[kHeaderSize];
  if (!ReadAt(fd, 0, sizeof h, reinterpret_cast<char*>(h))) return nullptr;
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || GetU32(h + 8) != kFormatVersion) return nullptr;
  const std::uint32_t record_size = GetU32(h + 12);
  const std::uint64_t count = GetU64(h + 16);
  const std::uint32_t key_count = GetU32(h + 24);
  // The limits are checked before the numbers are used for sizes, so a damaged header cannot ask
  // for a huge key table.
  if (record_size == 0 || record_size > 65535 || key_count == 0 || key_count > 119 ||
      count > kMaxRecords || GetU32(h + 28) != kHeaderSize + kKeyTableEntrySize * key_count) {
    return nullptr;
  }
  std::string table(kKeyTableEntrySize * key_count, '\0');
  if (!ReadAt(fd, kHeaderSize, table.size(), table.data())) return nullptr;
  file->spec_.record_size = record_size;
  for (std::uint32_t i = 0; i < key_count; ++i) {
    const auto* e = reinterpret_cast<const unsigned char*>(table.data()) + i * kKeyTableEntrySize;
    KeyDef def{static_cast<std::int16_t>(GetU16(e)), {}, e[3], e[2] != 0};
    // Must come before the loop, which writes into the fixed array of segments.
    if (def.segment_count == 0 || def.segment_count > def.segments.size()) return nullptr;
    for (std::size_t s = 0; s < def.segment_count; ++s) {
      def.segments[s] = KeySegment{GetU32(e + 8 + 8 * s), GetU32(e + 12 + 8 * s)};
    }
    // The stored width repeats the sum of the segments; a mismatch means a damaged entry.
    if (GetU32(e + 4) != def.Width()) return nullptr;
    file->spec_.keys.push_back(def);
  }
  // The description is validated first, because Place divides by sizes taken from it.
  if (!Validate(file->spec_).ok() || !Place(file->spec_, count, &file->placement_)) return nullptr;
  // Everything lies where the description and the count put it, and the file ends there.
  const Placement& p = file->placement_;
  if (GetU64(h + 32) != p.load_order || GetU64(h + 40) != p.file_size ||
      GetU64(h + 48) != p.records || p.file_size != static_cast<std::uint64_t>(st.st_size)) {
    return nullptr;
  }
  // The key table states its offsets as well. Reading uses only the computed placement, so a table
  // that differs is refused here.
  for (std::uint32_t i = 0; i < key_count; ++i) {
    const auto* e = reinterpret_cast<const unsigned char*>(table.data()) + i * kKeyTableEntrySize;
    const std::vector<Level>& levels = p.keys[i];
    if (GetU64(e + 40) != levels[0].offset || GetU32(e + 48) != levels.size() - 1 ||
        GetU64(e + 56) != (levels.size() > 1 ? levels[1].offset : 0)) {
      return nullptr;
    }
  }
  file->count_ = count;
  *status = kStatusOk;
  return file;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Asks the open descriptor, not the path: a file deleted or replaced by a rename keeps its data
// for this reader but has no links left, if it had just the one name.
bool FileReader::Unchanged() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && st.st_nlink > 0 &&
         FileIdentity{st.st_dev, st.st_ino, st.st_size,
                      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL +
                          st.st_mtim.tv_nsec} == identity_;
}

// Turns a key number into its position in the key table, which the other methods take as slot; -1
// when the file has no such key.
int FileReader::KeySlot(std::int16_t number) const {
  for (std::size_t i = 0; i < spec_.keys.size(); ++i) {
    if (spec_.keys[i].number == number) return static_cast<int>(i);
  }
  return -1;
}

FileReader::Block FileReader::ReadBytes(std::uint64_t offset, std::size_t length) {
  // Not cleared first: the read fills every byte or fails.
  std::shared_ptr<char[]> block = std::make_shared_for_overwrite<char[]>(length);
  if (!ReadAt(fd_, offset, length, block.get())) return Block{};
  // The view is taken before the pointer moves into the Block; the array itself stays in place.
  const std::string_view bytes(block.get(), length);
  return Block{std::move(block), bytes};
}

// Looks in the scratch buffer, then in the cache, then reads the file. A Block without an owner
// points into scratch_ and holds only until another block is read there; a cached one keeps its
// bytes alive by itself.
FileReader::Block FileReader::ReadBlock(int slot, std::size_t level, std::uint64_t j) {
  const Level& l = placement_.keys[static_cast<std::size_t>(slot)][level];
  if (j >= l.Blocks()) return Block{};
  const std::uint64_t first = j * l.per_block;
  // The last block may be short: of 250 items at 100 per block, block 2 holds 50.
  const std::uint64_t items = std::min<std::uint64_t>(l.per_block, l.count - first);
  const std::uint64_t offset = l.offset + first * l.stride;
  const auto length = static_cast<std::size_t>(items * l.stride);
  // Slot, level and block number packed into one key: slot 1, level 0, block 5 is
  // 0x0100000000000005.
  const std::uint64_t id = (static_cast<std::uint64_t>(slot) << 56) |
                           (static_cast<std::uint64_t>(level) << 48) | j;
  if (id == scratch_block_) return Block{nullptr, std::string_view(scratch_.data(), length)};
  auto hit = cached_.find(id);
  if (hit != cached_.end()) {
    // Moves the entry to the front as the latest used; splice keeps the iterators stored in
    // cached_ valid.
    recent_.splice(recent_.begin(), recent_, hit->second);
    return hit->second->second;
  }
  // When erase finds the id, this is the second read from the file: the note is dropped and the
  // block goes on into the cache below.
  if (level == 0 && read_once_.erase(id) == 0) {
    // A record or entry block's first read: into the scratch buffer, whose pages are touched
    // already.
    if (read_once_.size() >= kReadOnceKnown) read_once_.clear();
    read_once_.insert(id);
    // Cleared before the buffer is touched, so that a failed read does not leave half-new bytes
    // under the old id.
    scratch_block_ = kNoBlock;
    if (scratch_.size() < length) scratch_.resize(length);
    if (!ReadAt(fd_, offset, length, scratch_.data())) return Block{};
    scratch_block_ = id;
    return Block{nullptr, std::string_view(scratch_.data(), length)};
  }
  // Read before, or an index block (each leads to hundreds of record blocks): kept from now on.
  Block block = ReadBytes(offset, length);
  if (!block) return block;
  recent_.emplace_front(id, block);
  cached_[id] = recent_.begin();
  // Over the limit, the block unused for longest goes. A caller that still holds it keeps its
  // bytes through the shared pointer.
  if (recent_.size() > kCachedBlocks) {
    cached_.erase(recent_.back().first);
    recent_.pop_back();
  }
  return block;
}

// The result points into b or into *scratch, so both must outlive it, and the next call may
// overwrite the scratch.
std::string_view FileReader::ValueAt(int slot, std::size_t level, std::string_view b,
                                     std::size_t k, std::string* scratch) const {
  const KeyDef& def = spec_.keys[static_cast<std::size_t>(slot)];
  const Level& l = placement_.keys[static_cast<std::size_t>(slot)][level];
  std::string_view item = b.substr(k * l.stride, l.stride);
  // Index items and the entries of the further keys begin with the value itself.
  if (level > 0 || slot > 0) return item.substr(0, def.Width());
  // A record of the first key: the key's segments.
  if (def.segment_count == 1) return item.substr(def.segments[0].offset, def.segments[0].length);
  *scratch = KeyOf(def, item);
  return *scratch;
}

bool FileReader::RecordAt(std::uint64_t place, std::string* record) {
  if (place >= count_) return false;  // a damaged entry
  const Level& leaf = placement_.keys[0][0];
  Block block = ReadBlock(0, 0, place / leaf.per_block);
  if (!block) return false;
  // Copied out at once, as the block may lie in the scratch buffer. With 100 records per block,
  // place 250 is item 50 of block 2.
  record->assign(block.bytes.substr((place % leaf.per_block) * leaf.stride, leaf.stride));
  return true;
}

bool FileReader::Value(int slot, std::size_t i, std::string* value) {
  const Level& leaf = placement_.keys[static_cast<std::size_t>(slot)][0];
  Block block = ReadBlock(slot, 0, i / leaf.per_block);
  if (!block) return false;
  std::string scratch;
  value->assign(ValueAt(slot, 0, block.bytes, i % leaf.per_block, &scratch));
  return true;
}

bool FileReader::Entry(int slot, std::size_t i, std::string* value, std::string* record) {
  const Level& leaf = placement_.keys[static_cast<std::size_t>(slot)][0];
  Block block = ReadBlock(slot, 0, i / leaf.per_block);
  if (!block) return false;
  const std::size_t k = i % leaf.per_block;
  std::string scratch;
  // Copied before RecordAt runs, because its read may replace the bytes in the scratch buffer.
  value->assign(ValueAt(slot, 0, block.bytes, k, &scratch));
  if (slot == 0) {
    record->assign(block.bytes.substr(k * leaf.stride, leaf.stride));
    return true;
  }
  const std::size_t width = spec_.keys[static_cast<std::size_t>(slot)].Width();
  // An entry holds the record's place right after the value. It is decoded before RecordAt starts
  // reading, so losing this block then does no harm.
  const auto* place =
      reinterpret_cast<const unsigned char*>(block.bytes.data() + k * leaf.stride + width);
  return RecordAt(GetU32(place), record);
}

// Sets *at to the first item not below value, or to the count when there is none. The value may be
// a leading part of the key but not longer, as only its own length is compared. A from inside the
// file promises that this item is below value; from at or past the count searches the whole key.
bool FileReader::LowerBound(int slot, std::string_view value, std::size_t from, std::size_t* at) {
  const std::vector<Level>& levels = placement_.keys[static_cast<std::size_t>(slot)];
  const std::size_t width = value.size();
  std::string scratch;
  const KeyDef& def = spec_.keys[static_cast<std::size_t>(slot)];
  // The first item in [lo, hi) of a block whose value is not below `value`. Where the values
  // lie in one piece at a fixed place of each item (every index block, every entry block, and
  // records whose key is one segment), they are compared where they lie.
  auto first_not_below = [&](std::size_t level, std::string_view b, std::size_t lo,
                             std::size_t hi) {
    const bool records = level == 0 && slot == 0;
    const bool in_place = !records || def.segment_count == 1;
    const std::size_t at = records && in_place ? def.segments[0].offset : 0;
    const std::size_t stride = levels[level].stride;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const char* v = in_place ? b.data() + mid * stride + at
                               : ValueAt(slot, level, b, mid, &scratch).data();
      // Compares as unsigned bytes, the order the file is sorted in.
      if (std::memcmp(v, value.data(), width) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  };
  const Level& leaf = levels[0];
  auto items_of = [](const Level& l, std::uint64_t j) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(l.per_block, l.count - j * l.per_block));
  };
  if (count_ == 0) {
    *at = 0;
    return true;
  }
  // A skip ahead that stays within the current block.
  if (from < count_) {
    const std::uint64_t j = from / leaf.per_block;
    Block b = ReadBlock(slot, 0, j);
    if (!b) return false;
    const std::size_t n = items_of(leaf, j);
    // If the block's last item is not below value, the answer lies in this block and the index is
    // not needed.
    if (std::memcmp(ValueAt(slot, 0, b.bytes, n - 1, &scratch).data(), value.data(), width) >=
        0) {
      *at = static_cast<std::size_t>(j * leaf.per_block) +
            first_not_below(0, b.bytes, from % leaf.per_block + 1, n);
      return true;
    }
  }
  // Down the index: at each level the last block whose first value lies below `value`.
  std::uint64_t j = 0;
  // A key with a single level skips the loop and searches its only block.
  for (std::size_t level = levels.size() - 1; level >= 1; --level) {
    Block b = ReadBlock(slot, level, j);
    if (!b) return false;
    const std::size_t below = first_not_below(level, b.bytes, 0, items_of(levels[level], j));
    // The block before the first one not below value is taken, since equal values can begin at its
    // end. First values 10, 20, 20, 30 and value 20 give below = 1, so block 0 is searched.
    j = j * levels[level].per_block + (below == 0 ? 0 : below - 1);
  }
  Block b = ReadBlock(slot, 0, j);
  if (!b) return false;
  *at = static_cast<std::size_t>(j * leaf.per_block) +
        first_not_below(0, b.bytes, 0, items_of(leaf, j));
  return true;
}

bool FileReader::LoadedRecord(std::size_t n, std::string* record) {
  // The load order gives each place's load number; the first call inverts it.
  if (loaded_.empty() && count_ > 0) {
    Block order = ReadBytes(placement_.load_order, static_cast<std::size_t>(count_ * kPlaceSize));
    if (!order) return false;
    std::vector<std::uint32_t> place_of(static_cast<std::size_t>(count_), 0xFFFFFFFFu);
    for (std::size_t place = 0; place < count_; ++place) {
      const std::uint32_t load =
          GetU32(reinterpret_cast<const unsigned char*>(order.bytes.data()) + place * kPlaceSize);
      // A number out of range or seen twice means damage. With count_ entries that pass, each load
      // number has exactly one place.
      if (load >= count_ || place_of[load] != 0xFFFFFFFFu) return false;
      place_of[load] = static_cast<std::uint32_t>(place);
    }
    // Stored only when complete, so a failed attempt leaves loaded_ empty and the next call tries
    // again. Load numbers 2, 0, 1 by place turn into places 1, 2, 0 by load number.
    loaded_ = std::move(place_of);
  }
  return n < loaded_.size() && RecordAt(loaded_[n], record);
}

}  // namespace recmgr::internal
