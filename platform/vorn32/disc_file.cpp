#include "platform/vorn32/disc_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/text/sjis.h"
#include "platform/vorn32/line_file.h"

namespace vorn32 {
namespace {

core::Status BadLine(std::string_view file, std::size_t line, std::string_view what) {
  return core::Status(
      kErrBadFile, std::string(file) + " line " + std::to_string(line) + ": " + std::string(what));
}

const RecordKind* KindOfTag(std::span<const RecordKind> kinds, char tag) {
  for (const RecordKind& kind : kinds) {
    if (kind.tag == tag) return &kind;
  }
  return nullptr;
}

const RecordKind* KindOfLayout(std::span<const RecordKind> kinds,
                               const text::RecordLayout& layout) {
  for (const RecordKind& kind : kinds) {
    if (kind.layout == &layout) return &kind;
  }
  return nullptr;
}

// The part number of a record's line (after its tag): every record type begins with it.
std::string LinePartKey(std::string_view line) { return PartKey(line.substr(1, 12)); }

std::size_t LongestLine(std::span<const RecordKind> kinds) {
  std::size_t longest = kSortedMark.size() + 1 + kLengthDigits;
  for (const RecordKind& kind : kinds) longest = std::max(longest, 1 + kind.layout->size);
  return longest;
}

}  // namespace

std::optional<std::size_t> MarkedLength(std::string_view line, std::string_view mark) {
  if (line.size() != mark.size() + 1 + kLengthDigits || !line.starts_with(mark) ||
      line[mark.size()] != ' ') {
    return std::nullopt;
  }
  const std::string_view digits = line.substr(mark.size() + 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return static_cast<std::size_t>(std::stoull(std::string(digits)));
}

std::string LengthLine(std::string_view mark, std::size_t body) {
  const std::size_t line = mark.size() + 1 + kLengthDigits + 2;
  const std::string length = std::to_string(line + body);
  return std::string(mark) + " " + std::string(kLengthDigits - length.size(), '0') + length +
         "\r\n";
}

core::Status WrongLength(std::string_view file, std::size_t size, std::size_t said) {
  return core::Status(kErrBadFile, std::string(file) + ": " + std::to_string(size) +
                                       " bytes, not the " + std::to_string(said) +
                                       " its first line says");
}

// A disc file without the mark: read through once when it is opened, every line checked as
// ParseDiscFile checks it and kept as its place and a hash of its part number, not as its
// record. A look-up reads again only the lines of its part number's hash and keeps what it found.
class PlainRecords {
 public:
  PlainRecords(LineFile lines, std::span<const RecordKind> kinds)
      : lines_(std::move(lines)), kinds_(kinds) {}

  // Reads the file through from the line that starts at `from` (after a sorted file's first
  // line: 0 reads it whole); with `unique`, a blank part number or one that an earlier line has
  // is a damaged file too (VORNPPPD).
  core::Status Scan(bool unique, std::size_t from = 0) {
    std::size_t line_no = from > 0 ? 1 : 0;
    std::string decoded;
    // As many places as the file holds lines of its shortest record.
    std::size_t shortest = lines_.size();
    for (const RecordKind& kind : kinds_) shortest = std::min(shortest, kind.layout->size);
    starts_.reserve(lines_.size() / (shortest + 2) + 1);
    hashes_.reserve(lines_.size() / (shortest + 2) + 1);
    // A line's check, inlined where the reading finds the line: the compiler would not for its
    // size, and a call would cost a line about as much as the check.
    const auto check = [&](std::size_t start, std::string_view line)
                           __attribute__((always_inline)) -> LineFile::Step {
      ++line_no;
      if (line.empty()) return BadLine(name(), line_no, "empty line");
      const RecordKind* kind = KindOfTag(kinds_, line.front());
      if (kind == nullptr) return BadLine(name(), line_no, "unknown record tag");
      if (line.size() != 1 + kind->layout->size) {
        return BadLine(name(), line_no,
                       std::string(kind->layout->name) + " of " + std::to_string(line.size() - 1) +
                           " bytes, not " + std::to_string(kind->layout->size));
      }
      const std::uint32_t hash = LineHash(line, &decoded);
      if (unique && hash == kBlankHash && LineKey(line, &decoded).empty()) {
        return BadLine(name(), line_no, "blank part number");
      }
      starts_.push_back(start);
      hashes_.push_back(hash);
      return true;
    };
    CORE_RETURN_IF_ERROR(from > 0 ? lines_.ForEachFrom(from, check) : lines_.ForEach(check));
    return unique ? EachKeyOnce() : core::Status::Ok();
  }

  // The records of `part_no` in file order.
  core::Result<const std::vector<text::Record>*> Of(std::string_view part_no) {
    const std::string key = PartKey(part_no);
    auto kept = found_.find(key);
    if (kept != found_.end()) return &kept->second;
    const std::uint32_t hash = KeyHash(key);
    std::string decoded;
    std::vector<text::Record> records;
    // The lines of the hash, in file order: along its places when the scan noted them.
    std::vector<std::size_t> of_hash;
    if (places_.empty()) {
      for (std::size_t i = 0; i < hashes_.size(); ++i) {
        if (hashes_[i] == hash) of_hash.push_back(i);
      }
    } else {
      const std::size_t mask = places_.size() - 1;
      for (std::size_t at = hash & mask; places_[at] != 0; at = (at + 1) & mask) {
        if (hashes_[places_[at] - 1] == hash) of_hash.push_back(places_[at] - 1);
      }
    }
    for (const std::size_t i : of_hash) {
      core::Result<std::optional<LineFile::Line>> line = LineOf(i);
      if (!line.ok()) return line.status();
      const std::string& bytes = line.value()->bytes;
      if (LineKey(bytes, &decoded) != key) continue;
      text::Record record(*KindOfTag(kinds_, bytes.front())->layout);
      std::copy(bytes.begin() + 1, bytes.end(), record.bytes().begin());
      records.push_back(std::move(record));
    }
    return &found_.emplace(key, std::move(records)).first->second;
  }

  const std::string& name() const { return lines_.name(); }
  std::size_t size() const { return starts_.size(); }

 private:
  // A hash of a part number (as PartKey gives it): of its text filled with blanks to the
  // field's 12 bytes, which is the field itself where it is ASCII.
  static std::uint32_t KeyHash(std::string_view key) {
    char field[12];
    if (key.size() > sizeof field) return HashOfWords(0, static_cast<std::uint32_t>(key.size()));
    std::fill(std::copy(key.begin(), key.end(), field), std::end(field), ' ');
    return FieldHash(field);
  }
  static std::uint32_t FieldHash(const char* field) {
    std::uint64_t eight = 0;
    std::uint32_t four = 0;
    std::memcpy(&eight, field, 8);
    std::memcpy(&four, field + 8, 4);
    return HashOfWords(eight, four);
  }
  static std::uint32_t HashOfWords(std::uint64_t eight, std::uint32_t four) {
    std::uint64_t hash = (eight ^ (std::uint64_t{four} << 29)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(hash >> 32);
  }
  static inline const std::uint32_t kBlankHash = KeyHash("");

  // The hash of a checked line's part number: of its bytes where they are ASCII (each byte its
  // own character), else of the decoded field's (in `*decoded`).
  static std::uint32_t LineHash(std::string_view line, std::string* decoded) {
    const char* field = line.data() + 1;
    std::uint64_t eight = 0;
    std::uint32_t four = 0;
    std::memcpy(&eight, field, 8);
    std::memcpy(&four, field + 8, 4);
    if (((eight | four) & 0x8080808080808080u) == 0) return HashOfWords(eight, four);
    return KeyHash(LineKey(line, decoded));
  }

  // The part number of a checked line as PartKey gives it of the record's decoded field: its
  // bytes where they are ASCII (each byte its own character), else the decoded field's, kept in
  // `*decoded`.
  static std::string_view LineKey(std::string_view line, std::string* decoded) {
    std::string_view part_no = line.substr(1, 12);
    if (!text::IsAscii(part_no)) {
      *decoded = PartKey(text::FromSjis(part_no));
      return *decoded;
    }
    return part_no.substr(0, part_no.find_last_not_of(' ') + 1);
  }

  // Line `i` (from 0), read again as the scan saw it: a line that changed meanwhile is damage.
  core::Result<std::optional<LineFile::Line>> LineOf(std::size_t i) {
    core::Result<std::optional<LineFile::Line>> line = lines_.At(starts_[i]);
    if (!line.ok()) return line.status();
    if (!line.value() || line.value()->bytes.empty() ||
        KindOfTag(kinds_, line.value()->bytes.front()) == nullptr ||
        line.value()->bytes.size() !=
            1 + KindOfTag(kinds_, line.value()->bytes.front())->layout->size) {
      return BadLine(name(), i + 1, "changed while read");
    }
    return line;
  }

  // No part number on two lines: the lines of one hash are compared (open addressing over the
  // hashes, twice as many places as lines, kept for the look-ups: along the places from a
  // hash's own, its lines lie in file order).
  core::Status EachKeyOnce() {
    const std::size_t mask = std::bit_ceil(2 * hashes_.size() + 1) - 1;
    std::vector<std::uint32_t> places(mask + 1, 0);  // a line's number from 1, 0 for none
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
      std::size_t at = hashes_[i] & mask;
      for (; places[at] != 0; at = (at + 1) & mask) {
        const std::size_t other = places[at] - 1;
        if (hashes_[other] != hashes_[i]) continue;
        core::Result<std::optional<LineFile::Line>> mine = LineOf(i);
        if (!mine.ok()) return mine.status();
        core::Result<std::optional<LineFile::Line>> theirs = LineOf(other);
        if (!theirs.ok()) return theirs.status();
        std::string mine_decoded, theirs_decoded;
        const std::string_view key = LineKey(mine.value()->bytes, &mine_decoded);
        if (key == LineKey(theirs.value()->bytes, &theirs_decoded)) {
          return BadLine(name(), i + 1, "part number " + std::string(key) + " a second time");
        }
      }
      places[at] = static_cast<std::uint32_t>(i + 1);
    }
    places_ = std::move(places);
    return core::Status::Ok();
  }

  LineFile lines_;
  std::span<const RecordKind> kinds_;
  std::vector<std::size_t> starts_;    // of the lines, in file order
  std::vector<std::uint32_t> hashes_;  // of their part numbers
  std::vector<std::uint32_t> places_;  // by hash, of a file of unique part numbers (EachKeyOnce)
  std::unordered_map<std::string, std::vector<text::Record>> found_;
};

// A sorted disc file, searched by part number; the records a look-up found are kept. A part
// that the search does not meet may still be in the file, out of its order (a line moved far, a
// file sorted by hand): the file is then read through once, as a plain one is, and answered from
// that reading from then on, so that no part it holds is answered as none.
class SortedRecords {
 public:
  SortedRecords(LineFile lines, std::span<const RecordKind> kinds, bool unique, std::size_t body)
      : lines_(std::move(lines)),
        name_(lines_.name()),
        kinds_(kinds),
        unique_(unique),
        body_(body),
        empty_(body >= lines_.size()),
        by_part_no_([this](std::string_view line) -> core::Result<std::string> {
          if (MarkedLength(line, kSortedMark)) return std::string();  // before every part number
          if (Kind(line) == nullptr) {
            return core::Status(kErrBadFile, name_ + ": a line that is no record");
          }
          return LinePartKey(line);
        }) {}
  SortedRecords(const SortedRecords&) = delete;
  SortedRecords& operator=(const SortedRecords&) = delete;

  // The sorted file at `path`; nullptr and the file, not yet read, in `*plain` for a file that
  // is not sorted. `unique`: a part number on two lines is a damaged file (VORNPPPD).
  static core::Result<std::unique_ptr<SortedRecords>> Open(std::unique_ptr<ByteSource> source,
                                                           const std::string& path,
                                                           std::span<const RecordKind> kinds,
                                                           bool unique,
                                                           std::optional<LineFile>* plain) {
    LineFile lines(std::move(source), path, LongestLine(kinds));
    core::Result<std::optional<LineFile::Line>> first = lines.At(0);
    const std::optional<std::size_t> length = first.ok() && first.value()
                                                  ? MarkedLength(first.value()->bytes, kSortedMark)
                                                  : std::nullopt;
    if (length) {
      // A file cut short (in a line or after one) or grown since it was written.
      if (*length != lines.size()) return WrongLength(path, lines.size(), *length);
      const std::size_t body = first.value()->next;
      return std::make_unique<SortedRecords>(std::move(lines), kinds, unique, body);
    }
    plain->emplace(std::move(lines));
    return std::unique_ptr<SortedRecords>();
  }

  // The records of `part_no` in file order; none for a blank one.
  core::Result<const std::vector<text::Record>*> Of(std::string_view part_no) {
    if (through_) return through_->Of(part_no);
    if (refused_) return *refused_;
    const std::string key = PartKey(part_no);
    auto kept = found_.find(key);
    if (kept != found_.end()) return &kept->second;
    std::vector<text::Record> records;
    if (!key.empty()) {
      core::Result<std::vector<LineFile::Line>> lines = lines_.WithKey(key, by_part_no_);
      // Records out of order are not found by a search, and a part the search does not meet
      // may lie out of its place: either way the file may hold them all.
      if ((!lines.ok() && lines.status().code() == kErrOutOfOrder) ||
          (lines.ok() && lines.value().empty())) {
        CORE_RETURN_IF_ERROR(ReadThrough());
        return through_->Of(part_no);
      }
      if (!lines.ok()) return lines.status();
      for (const LineFile::Line& line : lines.value()) {
        const RecordKind* kind = Kind(line.bytes);
        text::Record record(*kind->layout);
        std::copy(line.bytes.begin() + 1, line.bytes.end(), record.bytes().begin());
        records.push_back(std::move(record));
      }
    }
    return &found_.emplace(key, std::move(records)).first->second;
  }

  const std::string& name() const { return name_; }
  // Whether the file holds no line after its first.
  bool empty() const { return empty_; }

 private:
  // The kind of a line of exactly its record's width, or nullptr.
  const RecordKind* Kind(std::string_view line) const {
    if (line.empty()) return nullptr;
    const RecordKind* kind = KindOfTag(kinds_, line.front());
    return kind != nullptr && line.size() == 1 + kind->layout->size ? kind : nullptr;
  }

  // Reads the file's records after its first line through, every line checked as a plain file's
  // (the search is not used again). A file refused so is refused at every look-up after.
  core::Status ReadThrough() {
    auto through = std::make_unique<PlainRecords>(std::move(lines_), kinds_);
    core::Status scanned = through->Scan(unique_, body_);
    if (!scanned.ok()) {
      refused_ = scanned;
      return scanned;
    }
    through_ = std::move(through);
    return core::Status::Ok();
  }

  LineFile lines_;
  std::string name_;
  std::span<const RecordKind> kinds_;
  bool unique_;
  std::size_t body_;  // the start of the line after the first
  bool empty_;
  LineFile::Order by_part_no_;
  std::unordered_map<std::string, std::vector<text::Record>> found_;
  // The file read through, once a search did not meet a part or met lines out of order; or why
  // that reading refused it.
  std::unique_ptr<PlainRecords> through_;
  std::optional<core::Status> refused_;
};

std::string PartKey(std::string_view part_no) {
  std::size_t end = part_no.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view()
                                                   : part_no.substr(0, end + 1));
}

core::Result<std::string> ReadWholeFile(const std::string& path) {
  // A stream raises an exception when a read fails (a folder in the file's place, a damaged
  // disc); this library answers every failure as a status. A FIFO or a device is no catalogue
  // file and is never waited on.
  core::Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
  if (!source.ok()) return source.status();
  return ReadAll(*source.value(), path);
}

core::Status WriteWholeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return core::Status(kErrFileNotFound, path + ": cannot be created");
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) return core::Status(kErrFileNotFound, path + ": cannot be written");
  return core::Status::Ok();
}

void WriteFront(std::span<char> buffer, std::string_view sjis) {
  const std::string cut = text::CutSjis(sjis, buffer.size());
  std::copy(cut.begin(), cut.end(), buffer.begin());
}

core::Result<std::vector<text::Record>> ReadDiscFile(const std::string& path,
                                                     std::span<const RecordKind> kinds) {
  core::Result<std::string> content = ReadWholeFile(path);
  if (!content.ok()) return content.status();
  return ParseDiscFile(content.value(), path, kinds);
}

core::Status ForEachLine(std::string_view content,
                         const std::function<core::Status(std::size_t, std::string_view)>& fn) {
  std::size_t pos = 0;
  std::size_t line_no = 0;
  while (pos < content.size()) {
    ++line_no;
    const std::size_t end = std::min(content.find('\n', pos), content.size());
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    core::Status status = fn(line_no, line);
    if (!status.ok()) return status;
  }
  return core::Status::Ok();
}

core::Result<std::vector<text::Record>> ParseDiscFile(std::string_view content,
                                                      std::string_view name,
                                                      std::span<const RecordKind> kinds) {
  std::vector<text::Record> records;
  bool sorted = false;
  std::string previous;  // the part number of the record above, in a sorted file
  core::Status read = ForEachLine(content, [&](std::size_t line_no, std::string_view line) {
    if (line_no == 1 && line.starts_with(kSortedMark)) {
      const std::optional<std::size_t> length = MarkedLength(line, kSortedMark);
      if (!length) return BadLine(name, line_no, "the sorted mark without the file's length");
      if (*length != content.size()) return WrongLength(name, content.size(), *length);
      sorted = true;
      return core::Status::Ok();
    }
    if (line.empty()) return BadLine(name, line_no, "empty line");
    const RecordKind* kind = KindOfTag(kinds, line.front());
    if (kind == nullptr) return BadLine(name, line_no, "unknown record tag");
    line.remove_prefix(1);
    // Widths count bytes: a record that an editor shortened or lengthened is refused rather than
    // read with its fields shifted.
    if (line.size() != kind->layout->size) {
      return BadLine(name, line_no,
                     std::string(kind->layout->name) + " of " + std::to_string(line.size()) +
                         " bytes, not " + std::to_string(kind->layout->size));
    }
    if (sorted) {
      std::string key = PartKey(line.substr(0, 12));
      if (key < previous) {
        return BadLine(name, line_no, "part number " + key + " after " + previous);
      }
      previous = std::move(key);
    }
    text::Record record(*kind->layout);
    std::copy(line.begin(), line.end(), record.bytes().begin());
    records.push_back(std::move(record));
    return core::Status::Ok();
  });
  if (!read.ok()) return read;
  return records;
}

namespace {

// The lines of `records` as a disc file holds them.
core::Result<std::string> Lines(const std::string& path, std::span<const RecordKind> kinds,
                                std::span<const text::Record* const> records) {
  std::string content;
  for (const text::Record* each : records) {
    const text::Record& record = *each;
    const RecordKind* kind = KindOfLayout(kinds, record.layout());
    if (kind == nullptr) {
      return core::Status(kErrBadFile,
                          std::string(record.layout().name) + " does not belong in " + path);
    }
    content += kind->tag;
    content.append(record.bytes().begin(), record.bytes().end());
    content += "\r\n";
  }
  return content;
}

}  // namespace

core::Status WriteDiscFile(const std::string& path, std::span<const RecordKind> kinds,
                           std::span<const text::Record> records) {
  std::vector<const text::Record*> order;
  for (const text::Record& record : records) order.push_back(&record);
  core::Result<std::string> content = Lines(path, kinds, order);
  if (!content.ok()) return content.status();
  return WriteWholeFile(path, content.value());
}

core::Status WriteSortedDiscFile(const std::string& path, std::span<const RecordKind> kinds,
                                 std::span<const text::Record> records) {
  std::vector<std::string> keys;
  std::vector<const text::Record*> order;
  for (const text::Record& record : records) {
    const std::string_view bytes(record.bytes().data(), record.bytes().size());
    keys.push_back(PartKey(bytes.substr(0, 12)));
    order.push_back(&record);
  }
  std::vector<std::size_t> index(records.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<const text::Record*> sorted;
  for (std::size_t i : index) sorted.push_back(order[i]);
  core::Result<std::string> body = Lines(path, kinds, sorted);
  if (!body.ok()) return body.status();
  return WriteWholeFile(path, LengthLine(kSortedMark, body.value().size()) + body.value());
}

PartFile::PartFile() = default;
PartFile::PartFile(PartFile&&) noexcept = default;
PartFile& PartFile::operator=(PartFile&&) noexcept = default;
PartFile::~PartFile() = default;

namespace {

// A part file's records read whole, with its index; a blank or repeated part number refused.
core::Status IndexParts(const std::string& path, std::vector<text::Record> records,
                        std::vector<text::Record>* kept,
                        std::unordered_map<std::string, std::size_t>* index) {
  *kept = std::move(records);
  for (std::size_t i = 0; i < kept->size(); ++i) {
    std::string key = PartKey((*kept)[i].Get(kChainPartNo));
    if (key.empty()) return BadLine(path, i + 1, "blank part number");
    if (!index->emplace(key, i).second) {
      return BadLine(path, i + 1, "part number " + key + " a second time");
    }
  }
  return core::Status::Ok();
}

}  // namespace

core::Result<PartFile> PartFile::Open(const std::string& path) {
  core::Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
  if (!source.ok()) return source.status();
  return Open(std::move(source).value(), path);
}

core::Result<PartFile> PartFile::Open(std::unique_ptr<ByteSource> source,
                                      const std::string& path) {
  PartFile file;
  std::optional<LineFile> plain;
  core::Result<std::unique_ptr<SortedRecords>> sorted =
      SortedRecords::Open(std::move(source), path, kPartFileKinds, /*unique=*/true, &plain);
  if (!sorted.ok()) return sorted.status();
  file.sorted_ = std::move(sorted).value();
  if (plain) {
    file.plain_ = std::make_unique<PlainRecords>(std::move(*plain), kPartFileKinds);
    CORE_RETURN_IF_ERROR(file.plain_->Scan(/*unique=*/true));
  }
  return file;
}

core::Result<PartFile> PartFile::Read(const std::string& path) {
  core::Result<std::vector<text::Record>> records = ReadDiscFile(path, kPartFileKinds);
  if (!records.ok()) return records.status();
  PartFile file;
  CORE_RETURN_IF_ERROR(
      IndexParts(path, std::move(records).value(), &file.records_, &file.index_));
  return file;
}

core::Result<const text::Record*> PartFile::Lookup(std::string_view part_no) const {
  if (plain_) {
    core::Result<const std::vector<text::Record>*> records = plain_->Of(part_no);
    if (!records.ok()) return records.status();
    return records.value()->empty() ? nullptr : &records.value()->front();
  }
  if (sorted_) {
    core::Result<const std::vector<text::Record>*> records = sorted_->Of(part_no);
    if (!records.ok()) return records.status();
    if (records.value()->size() > 1) {
      return core::Status(kErrBadFile,
                          sorted_->name() + ": part number " + PartKey(part_no) + " a second time");
    }
    return records.value()->empty() ? nullptr : &records.value()->front();
  }
  auto it = index_.find(PartKey(part_no));
  return it == index_.end() ? nullptr : &records_[it->second];
}

std::size_t PartFile::size() const { return plain_ ? plain_->size() : records_.size(); }

bool PartFile::empty() const { return sorted_ ? sorted_->empty() : size() == 0; }

SetFile::SetFile() = default;
SetFile::SetFile(SetFile&&) noexcept = default;
SetFile& SetFile::operator=(SetFile&&) noexcept = default;
SetFile::~SetFile() = default;

namespace {

std::unordered_map<std::string, PartSets> GatherSets(std::vector<text::Record> records) {
  std::unordered_map<std::string, PartSets> sets;
  for (text::Record& record : records) {
    if (&record.layout() == &kSetHeadLayout) {
      sets[PartKey(record.Get(kHeadPartNo))].heads.push_back(std::move(record));
    } else {
      sets[PartKey(record.Get(kPartPartNo))].parts.push_back(std::move(record));
    }
  }
  return sets;
}

}  // namespace

core::Result<SetFile> SetFile::Open(const std::string& path) {
  core::Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
  if (!source.ok()) return source.status();
  return Open(std::move(source).value(), path);
}

core::Result<SetFile> SetFile::Open(std::unique_ptr<ByteSource> source, const std::string& path) {
  SetFile file;
  std::optional<LineFile> plain;
  core::Result<std::unique_ptr<SortedRecords>> sorted =
      SortedRecords::Open(std::move(source), path, kSetFileKinds, /*unique=*/false, &plain);
  if (!sorted.ok()) return sorted.status();
  file.sorted_ = std::move(sorted).value();
  if (plain) {
    file.plain_ = std::make_unique<PlainRecords>(std::move(*plain), kSetFileKinds);
    CORE_RETURN_IF_ERROR(file.plain_->Scan(/*unique=*/false));
  }
  return file;
}

core::Result<SetFile> SetFile::Read(const std::string& path) {
  core::Result<std::vector<text::Record>> records = ReadDiscFile(path, kSetFileKinds);
  if (!records.ok()) return records.status();
  SetFile file;
  file.sets_ = GatherSets(std::move(records).value());
  return file;
}

core::Result<PartSets> SetFile::Lookup(std::string_view part_no) const {
  if (sorted_ || plain_) {
    core::Result<const std::vector<text::Record>*> records =
        sorted_ ? sorted_->Of(part_no) : plain_->Of(part_no);
    if (!records.ok()) return records.status();
    return GatherSets(*records.value())[PartKey(part_no)];
  }
  auto it = sets_.find(PartKey(part_no));
  return it == sets_.end() ? PartSets{} : it->second;
}

bool SetFile::empty() const {
  if (sorted_) return sorted_->empty();
  return plain_ ? plain_->size() == 0 : sets_.empty();
}

}  // namespace vorn32
