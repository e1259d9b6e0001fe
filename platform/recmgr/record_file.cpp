/*
 * Builds keyed record files and gathers figures about existing ones. A writer comes from a spec or
 * from an existing file, takes records through Insert, and holds them in memory, because the file
 * is laid out in order of the first key and that order is known only once the last record is in.
 * Commit then sorts, writes records and key indexes to a temporary file, and renames it over the
 * target. Until that rename the target keeps its old content, and a writer dropped earlier removes
 * its temporary file. Validate guards the entrance: the later code indexes segments and cuts key
 * values without checking them again.
 */
#include "platform/recmgr/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <set>
#include <unordered_set>

#include "platform/core/plain_file.h"
#include "platform/recmgr/file_format.h"

namespace recmgr {

using internal::Level;

// Returns a pointer into this spec's own vector, so it holds only while the spec lives and its
// keys are not changed. Null means no key has that number.
const KeyDef* FileSpec::FindKey(int16_t number) const {
  for (const KeyDef& k : keys) {
    if (k.number == number) return &k;
  }
  return nullptr;
}

FileSpec SpecOf(const LayoutInfo& layout) {
  return FileSpec{layout.size, std::vector<KeyDef>(layout.keys.begin(), layout.keys.end())};
}

// Keys are matched by number, so their order in the two specs does not matter, while the order of
// segments within a key does. The duplicates flag is not compared. With equal key counts, looking
// up a's keys in b is enough as long as numbers are unique, which Validate enforces.
bool SameShape(const FileSpec& a, const FileSpec& b) {
  if (a.record_size != b.record_size || a.keys.size() != b.keys.size()) return false;
  for (const KeyDef& x : a.keys) {
    const KeyDef* y = b.FindKey(x.number);
    if (y == nullptr || x.segment_count != y->segment_count) return false;
    for (std::size_t s = 0; s < x.segment_count; ++s) {
      if (x.segments[s].offset != y->segments[s].offset ||
          x.segments[s].length != y->segments[s].length) {
        return false;
      }
    }
  }
  return true;
}

core::Status Validate(const FileSpec& spec) {
  if (spec.record_size == 0 || spec.record_size > 65535) {
    return core::Status(kStatusBufferTooShort, "record size must be 1 to 65535 bytes");
  }
  if (spec.keys.empty()) return core::Status(kStatusBadKeyNumber, "a record file needs a key");
  std::set<int16_t> numbers;
  for (const KeyDef& k : spec.keys) {
    const std::string name = "key " + std::to_string(k.number);
    if (k.number < 0 || k.number > 118) {
      return core::Status(kStatusBadKeyNumber, name + " is not 0 to 118");
    }
    if (!numbers.insert(k.number).second) {
      return core::Status(kStatusBadKeyNumber, name + " is defined twice");
    }
    // Checked before the loop below, which uses segment_count to index the segments array.
    if (k.segment_count == 0 || k.segment_count > k.segments.size()) {
      return core::Status(kStatusBadKeyNumber, name + " needs 1 to 4 segments");
    }
    for (std::size_t i = 0; i < k.segment_count; ++i) {
      const KeySegment& s = k.segments[i];
      // The offset test comes first so that the subtraction cannot drop below zero. With 100-byte
      // records, offset 90 and length 20 fail because 20 > 100 - 90, while length 10 just fits.
      if (s.length == 0 || s.offset >= spec.record_size ||
          s.length > spec.record_size - s.offset) {
        return core::Status(kStatusBadKeyNumber, "a segment of " + name + " lies outside the record");
      }
    }
  }
  return core::Status::Ok();
}

// Joins the segments in their defined order: segments at 0 (3 bytes) and 10 (2 bytes) give a
// 5-byte value. The record must have the spec's full size, since substr throws on an offset past
// the end and silently shortens a segment that runs over it.
std::string KeyOf(const KeyDef& key, std::string_view record) {
  std::string value;
  value.reserve(key.Width());
  for (std::size_t i = 0; i < key.segment_count; ++i) {
    value.append(record.substr(key.segments[i].offset, key.segments[i].length));
  }
  return value;
}

struct RecordFileWriter::Impl {
  std::string target;
  std::string temp;
  int fd = -1;
  std::string records;  // in load order
  std::uint64_t count = 0;
  // One string per key with the fixed-width values back to back: the value of load number n starts
  // at n * width.
  std::vector<std::string> values;                     // per key: the values in load order
  std::vector<std::unordered_set<std::string>> taken;  // per key without duplicates
  std::string pending;                                 // bytes not yet written
  std::uint64_t written = 0;
  bool committed = false;

  ~Impl() {
    if (fd >= 0) ::close(fd);
    // After the rename the temporary name no longer belongs to this writer, so it is removed only
    // while committed is false.
    if (!committed && !temp.empty()) ::unlink(temp.c_str());
  }

  // write may take only part of the bytes, so the loop goes on with the rest and retries after a
  // signal. A result of 0 sets no errno and is reported as a full disk.
  core::Status Flush() {
    std::string_view rest = pending;
    while (!rest.empty()) {
      ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        return core::Status(kStatusIoError,
                            "cannot write " + temp + ": " + std::strerror(n < 0 ? errno : ENOSPC));
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
      written += static_cast<std::uint64_t>(n);
    }
    pending.clear();
    return core::Status::Ok();
  }

  // Bytes go out in batches of at least 1 MiB (1 << 20); whatever is left below that stays in
  // pending until Commit flushes it.
  core::Status Add(std::string_view bytes) {
    pending.append(bytes);
    return pending.size() >= (1u << 20) ? Flush() : core::Status::Ok();
  }
  core::Status AddU32(std::uint32_t v) {
    unsigned char b[4];
    internal::PutU32(b, v);
    return Add(std::string_view(reinterpret_cast<char*>(b), sizeof b));
  }
};

namespace {

// Why a record file could not be opened for reading.
core::Status OpenFailure(std::int16_t status, const std::string& path) {
  return core::Status(status, status == kStatusFileNotFound ? "no file " + path
                                                            : path + " is not a record file");
}

// The load numbers of the records in order of their values (width bytes each in `values`), equal
// values in load order.
std::vector<std::uint32_t> SortedByValue(const std::string& values, std::size_t width,
                                         std::size_t count) {
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Sorting is stable to keep duplicates in load order: with width 2, "BBAABB" gives 1, 0, 2.
  // memcmp compares bytes as unsigned, as std::string comparison does, so the order agrees with
  // the comparisons RecordManager makes on key values.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::memcmp(values.data() + a * width, values.data() + b * width, width) < 0;
  });
  return order;
}

}  // namespace

RecordFileWriter::RecordFileWriter(std::unique_ptr<Impl> impl, FileSpec spec)
    : impl_(std::move(impl)), spec_(std::move(spec)) {}

RecordFileWriter::~RecordFileWriter() = default;

core::Result<std::unique_ptr<RecordFileWriter>> RecordFileWriter::Create(const std::string& path,
                                                                         const FileSpec& spec) {
  if (core::Status s = Validate(spec); !s.ok()) return s;
  auto impl = std::make_unique<Impl>();
  impl->target = path;
  // Written under a fresh name beside the file: another writer's file under a temporary name is
  // neither taken nor removed.
  if (core::CreateFreshFile(path + ".tmp", "", O_WRONLY, &impl->fd, &impl->temp) !=
      core::PlainFileOpen::kOpened) {
    return core::Status(kStatusIoError,
                        "cannot create " + impl->temp + ": " + std::strerror(errno));
  }
  impl->values.resize(spec.keys.size());
  impl->taken.resize(spec.keys.size());
  return std::unique_ptr<RecordFileWriter>(new RecordFileWriter(std::move(impl), spec));
}

// Nothing is added to the file in place: its records are inserted into a new writer for the same
// path, and Commit replaces the old file. The cost therefore grows with the whole file, and a
// record that cannot be read or is refused by Insert ends the attempt as damage.
core::Result<std::unique_ptr<RecordFileWriter>> RecordFileWriter::Append(const std::string& path) {
  std::int16_t status = kStatusOk;
  std::shared_ptr<internal::FileReader> file = internal::FileReader::Open(path, &status);
  if (!file) return OpenFailure(status, path);
  core::Result<std::unique_ptr<RecordFileWriter>> writer = Create(path, file->spec());
  if (!writer.ok()) return writer;
  std::string record;
  for (std::size_t n = 0; n < file->record_count(); ++n) {
    core::Status s = file->LoadedRecord(n, &record) ? writer.value()->Insert(record)
                                                     : core::Status(kStatusIoError, "unreadable");
    if (!s.ok()) return core::Status(kStatusIoError, path + " is damaged: " + s.message());
  }
  return writer;
}

core::Status RecordFileWriter::Insert(std::string_view record) {
  Impl& im = *impl_;
  if (record.size() != spec_.record_size) {
    return core::Status(kStatusBufferTooShort, "record of " + std::to_string(record.size()) +
                                                   " bytes, the file's are " +
                                                   std::to_string(spec_.record_size));
  }
  // Load numbers and places are stored as 32-bit numbers, and this limit keeps them in range.
  if (im.count >= internal::kMaxRecords) {
    return core::Status(kStatusIoError, "a record file holds fewer than 2^32 records");
  }
  // The new values are collected and tested against each key before any member changes. If the
  // second key refuses a duplicate, the first key's list and set are still untouched, so the
  // caller can go on with other records.
  std::vector<std::string> values;
  values.reserve(spec_.keys.size());
  for (std::size_t i = 0; i < spec_.keys.size(); ++i) {
    values.push_back(KeyOf(spec_.keys[i], record));
    if (!spec_.keys[i].duplicates && im.taken[i].count(values.back()) != 0) {
      return core::Status(kStatusDuplicateKey,
                          "key " + std::to_string(spec_.keys[i].number) +
                              " allows no duplicates and already holds this value");
    }
  }
  im.records.append(record);
  for (std::size_t i = 0; i < spec_.keys.size(); ++i) {
    im.values[i].append(values[i]);
    // The move comes after the append because it leaves values[i] without its content.
    if (!spec_.keys[i].duplicates) im.taken[i].insert(std::move(values[i]));
  }
  ++im.count;
  return core::Status::Ok();
}

// Writes in a fixed sequence: header, records by first key, load numbers, then each key's index.
// It releases the gathered data as it goes, so it is the last call on a writer.
core::Status RecordFileWriter::Commit() {
  Impl& im = *impl_;
  const std::size_t n = static_cast<std::size_t>(im.count);
  const std::size_t size = spec_.record_size;
  internal::Placement placement;
  // The placement is worked out before any byte is written because the header is encoded from it.
  if (!internal::Place(spec_, im.count, &placement)) {
    return core::Status(kStatusIoError, "too many records");
  }
  if (core::Status s = im.Add(internal::EncodeHeader(spec_, im.count, placement)); !s.ok()) {
    return s;
  }
  // The records in order of the first key, then each one's load number.
  const std::vector<std::uint32_t> by_first = SortedByValue(im.values[0], spec_.keys[0].Width(), n);
  // The inverse of by_first. First-key values C, A, B in load order give by_first 1, 2, 0 and
  // place_of 2, 0, 1: load number 0 is stored at place 2.
  std::vector<std::uint32_t> place_of(n);
  for (std::size_t place = 0; place < n; ++place) {
    place_of[by_first[place]] = static_cast<std::uint32_t>(place);
    if (core::Status s = im.Add(std::string_view(im.records).substr(by_first[place] * size, size));
        !s.ok()) {
      return s;
    }
  }
  // Swapping with an empty string gives the memory back, which clear need not do.
  std::string().swap(im.records);
  for (std::uint32_t load : by_first) {
    if (core::Status s = im.AddU32(load); !s.ok()) return s;
  }
  for (std::size_t k = 0; k < spec_.keys.size(); ++k) {
    const std::size_t width = spec_.keys[k].Width();
    const std::vector<Level>& levels = placement.keys[k];
    const std::vector<std::uint32_t> order =
        k == 0 ? by_first : SortedByValue(im.values[k], width, n);
    auto value_of = [&](std::uint64_t i) {
      return std::string_view(im.values[k]).substr(order[static_cast<std::size_t>(i)] * width,
                                                   width);
    };
    // The first key needs no such level, as the records themselves already stand in its order.
    // Other keys store the place, not the load number, so an entry leads straight to its record.
    if (k > 0) {  // the leaf level of a further key: value and place
      for (std::size_t i = 0; i < n; ++i) {
        if (core::Status s = im.Add(value_of(i)); !s.ok()) return s;
        if (core::Status s = im.AddU32(place_of[order[i]]); !s.ok()) return s;
      }
    }
    // Index level l: the first value of every block of level l - 1; the n-th value of level l
    // is the value of leaf item n times the items per block of every level below.
    std::uint64_t step = 1;
    // With 100 items per leaf block and 50 per level 1 block, level 1 takes leaf items 0, 100, 200
    // and level 2 takes 0, 5000, 10000.
    for (std::size_t l = 1; l < levels.size(); ++l) {
      step *= levels[l - 1].per_block;
      for (std::uint64_t i = 0; i < levels[l].count; ++i) {
        if (core::Status s = im.Add(value_of(i * step)); !s.ok()) return s;
      }
    }
    std::string().swap(im.values[k]);
    im.taken[k].clear();
  }
  if (core::Status s = im.Flush(); !s.ok()) return s;
  // The header was written from the placement, so a different length would mean its positions do
  // not match the data.
  if (im.written != placement.file_size) {
    return core::Status(kStatusIoError, "size mismatch in " + im.temp);
  }
  const auto fail = [&](const std::string& what) {
    return core::Status(kStatusIoError, what + " " + im.temp + ": " + std::strerror(errno));
  };
  // Synced before the rename, so that the target name does not come to stand for data that has not
  // reached the disk.
  if (::fsync(im.fd) != 0) return fail("cannot sync");
  // Renamed while still open, and so held: no sweep takes the temporary file for a leftover.
  if (std::rename(im.temp.c_str(), im.target.c_str()) != 0) {
    return core::Status(kStatusIoError,
                        "cannot rename to " + im.target + ": " + std::strerror(errno));
  }
  im.committed = true;
  const int fd = im.fd;
  // Cleared before the close so that the destructor does not close the same descriptor again, even
  // if this close fails.
  im.fd = -1;
  if (::close(fd) != 0) return fail("cannot close");
  return core::Status::Ok();
}

// Reads each key from end to end, so the cost is records times keys. Equal values are neighbours
// in key order, so counting changes counts distinct values: A, A, B gives 2.
core::Result<FileStats> ReadStats(const std::string& path) {
  std::int16_t status = kStatusOk;
  std::shared_ptr<internal::FileReader> file = internal::FileReader::Open(path, &status);
  if (!file) return OpenFailure(status, path);
  FileStats stats;
  stats.spec = file->spec();
  stats.records = file->record_count();
  for (std::size_t k = 0; k < stats.spec.keys.size(); ++k) {
    std::size_t distinct = 0;
    std::string value;
    std::string before;
    for (std::size_t i = 0; i < stats.records; ++i) {
      // The first argument is the key's position in the spec, not its key number.
      if (!file->Value(static_cast<int>(k), i, &value)) {
        return core::Status(kStatusIoError, path + " is damaged");
      }
      if (i == 0 || value != before) ++distinct;
      before.swap(value);
    }
    stats.distinct_values.push_back(distinct);
  }
  return stats;
}

}  // namespace recmgr
