#include "platform/vorn32/catalog_files.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/disc_file.h"
#include "platform/vorn32/line_file.h"

namespace vorn32 {
namespace {

// The end of an indexed line: "#" and the record's number in ten digits.
constexpr std::size_t kNumberDigits = 10;
constexpr std::size_t kSuffixBytes = 1 + kNumberDigits;

std::string NumberText(std::size_t number) {
  const std::string digits = std::to_string(number);
  return std::string(kNumberDigits - std::min(kNumberDigits, digits.size()), '0') + digits;
}

// The ten digits of an indexed line's number; a failure for a line that has none.
core::Result<std::string> NumberOf(std::string_view line, const LineFile& file) {
  if (line.size() < kSuffixBytes || line[line.size() - kSuffixBytes] != '#' ||
      line.substr(line.size() - kNumberDigits).find_first_not_of("0123456789") !=
          std::string_view::npos) {
    return core::Status(kErrCatalogFileBad, file.name() + ": a line without its record number");
  }
  return std::string(line.substr(line.size() - kNumberDigits));
}

// The bytes of an indexed line's record (its number checked).
core::Result<std::string_view> RecordBytes(std::string_view line, const LineFile& file) {
  core::Result<std::string> number = NumberOf(line, file);
  if (!number.ok()) return number.status();
  return line.substr(0, line.size() - kSuffixBytes);
}

// The failure for a plain line of `chars` characters, more than the record holds.
core::Status TooLong(const CharLayout& layout, std::string_view name, const std::string& where,
                     std::size_t chars) {
  return core::Status(kErrCatalogFileBad, std::string(name) + " " + where + ": " +
                                              std::to_string(chars) + " characters, more than a " +
                                              std::string(layout.name) + " holds (" +
                                              std::to_string(layout.width) + ")");
}

// The records of a file read whole, held for the run: what an indexed file falls back on once
// its lines are found out of order.
class WholeFile : public CatalogFile {
 public:
  WholeFile(std::vector<std::string> records, const CharLayout& layout)
      : records_(std::move(records)), layout_(layout) {
    for (const std::string& record : records_) {
      by_key_[RecordKey(layout_, record)].push_back(record);
    }
  }

  core::Result<const std::vector<std::string>*> With(const std::string& key) override {
    static const std::vector<std::string> kNone;
    auto it = by_key_.find(key);
    return it == by_key_.end() ? &kNone : &it->second;
  }

  core::Result<const std::vector<std::string>*> Run(std::size_t first, const CharField& field,
                                                    const std::string& value) override {
    const std::string memo = NumberText(first) + std::string(1, '\0') + value;
    auto kept = runs_.find(memo);
    if (kept != runs_.end()) return &kept->second;
    std::vector<std::string> records;
    for (std::size_t i = first - 1; first >= 1 && i < records_.size(); ++i) {
      if (text::vb::Trim(GetField(records_[i], field)) != value) break;
      records.push_back(records_[i]);
    }
    return &runs_.emplace(memo, std::move(records)).first->second;
  }

 private:
  std::vector<std::string> records_;
  const CharLayout& layout_;
  std::unordered_map<std::string, std::vector<std::string>> by_key_;
  std::unordered_map<std::string, std::vector<std::string>> runs_;
};

// A file of the indexed layout: found by a binary search for each look-up, its answers kept. A
// search that meets lines out of order (lines moved, a file sorted by hand) reads the file whole
// and answers from all its records in the order of their numbers from then on.
class IndexedFile : public CatalogFile {
 public:
  // `first`: the start of the line after the file's header, its first record's.
  IndexedFile(LineFile lines, const CharLayout& layout, std::size_t first)
      : lines_(std::move(lines)),
        layout_(layout),
        first_(first),
        by_key_([this](std::string_view line) -> core::Result<std::string> {
          core::Result<std::string_view> record = RecordBytes(line, lines_);
          if (!record.ok()) return record.status();
          return RecordKey(layout_, text::FromSjis(SjisPrefix(record.value(), key_chars_)));
        }),
        by_number_([this](std::string_view line) { return NumberOf(line, lines_); }) {
    for (const CharField& field : layout.key) {
      key_chars_ = std::max(key_chars_, field.offset + field.width);
    }
    lines_.OrderFrom(first_);
  }
  IndexedFile(const IndexedFile&) = delete;
  IndexedFile& operator=(const IndexedFile&) = delete;

  core::Result<const std::vector<std::string>*> With(const std::string& key) override {
    if (whole_) return whole_->With(key);
    auto kept = with_.find(key);
    if (kept != with_.end()) return &kept->second;
    core::Result<std::vector<LineFile::Line>> lines = lines_.WithKey(key, by_key_);
    if (!lines.ok() && lines.status().code() == kErrOutOfOrder) {
      CORE_RETURN_IF_ERROR(ReadWhole());
      return whole_->With(key);
    }
    if (!lines.ok()) return lines.status();
    std::vector<std::string> records;
    for (const LineFile::Line& line : lines.value()) {
      core::Result<std::string> record = Record(line);
      if (!record.ok()) return record.status();
      records.push_back(std::move(record).value());
    }
    return &with_.emplace(key, std::move(records)).first->second;
  }

  core::Result<const std::vector<std::string>*> Run(std::size_t first, const CharField& field,
                                                    const std::string& value) override {
    if (whole_) return whole_->Run(first, field, value);
    const std::string memo = NumberText(first) + std::string(1, '\0') + value;
    auto kept = runs_.find(memo);
    if (kept != runs_.end()) return &kept->second;
    core::Result<std::vector<std::string>> records = Numbered(first, field, value);
    if (!records.ok() && records.status().code() == kErrOutOfOrder) {
      CORE_RETURN_IF_ERROR(ReadWhole());
      return whole_->Run(first, field, value);
    }
    if (!records.ok()) return records.status();
    return &runs_.emplace(memo, std::move(records).value()).first->second;
  }

 private:
  // The records from number `first` on as long as their `field` is `value`, found by number.
  core::Result<std::vector<std::string>> Numbered(std::size_t first, const CharField& field,
                                                  const std::string& value) {
    core::Result<std::size_t> at = lines_.LowerBound(NumberText(first), by_number_);
    if (!at.ok()) return at.status();
    std::vector<std::string> records;
    for (std::size_t next = at.value(), number = first;; ++number) {
      core::Result<std::optional<LineFile::Line>> line = lines_.At(next);
      if (!line.ok()) return line.status();
      if (!line.value()) break;
      core::Result<std::string> own = NumberOf(line.value()->bytes, lines_);
      if (!own.ok()) return own.status();
      if (own.value() != NumberText(number)) {
        return core::Status(kErrOutOfOrder, lines_.name() + " at byte " + std::to_string(next) +
                                                ": a line out of order");
      }
      core::Result<std::string> record = Record(*line.value());
      if (!record.ok()) return record.status();
      if (text::vb::Trim(GetField(record.value(), field)) != value) break;
      records.push_back(std::move(record).value());
      next = line.value()->next;
    }
    return records;
  }

  // Every record of the file, placed by its number; a number missing, repeated or beyond the
  // file's lines is a damaged file.
  core::Status ReadWhole() {
    std::vector<std::pair<std::size_t, std::string>> numbered;
    for (std::size_t at = first_;;) {
      core::Result<std::optional<LineFile::Line>> line = lines_.At(at);
      if (!line.ok()) return line.status();
      if (!line.value()) break;
      core::Result<std::string> number = NumberOf(line.value()->bytes, lines_);
      if (!number.ok()) return number.status();
      core::Result<std::string> record = Record(*line.value());
      if (!record.ok()) return record.status();
      numbered.emplace_back(std::stoull(number.value()), std::move(record).value());
      at = line.value()->next;
    }
    std::vector<std::string> records(numbered.size());
    std::vector<bool> placed(numbered.size(), false);
    for (auto& [number, record] : numbered) {
      if (number < 1 || number > records.size() || placed[number - 1]) {
        return core::Status(kErrCatalogFileBad, lines_.name() + ": record number " +
                                                    std::to_string(number) + " out of place");
      }
      records[number - 1] = std::move(record);
      placed[number - 1] = true;
    }
    whole_ = std::make_unique<WholeFile>(std::move(records), layout_);
    return core::Status::Ok();
  }

  // The record of a line, exactly its layout's width.
  core::Result<std::string> Record(const LineFile::Line& line) const {
    core::Result<std::string_view> bytes = RecordBytes(line.bytes, lines_);
    if (!bytes.ok()) return bytes.status();
    std::string record = text::FromSjis(bytes.value());
    if (text::vb::Len(record) != layout_.width) {
      return core::Status(kErrCatalogFileBad,
                          lines_.name() + " at byte " + std::to_string(line.start) +
                              ": a record of " + std::to_string(text::vb::Len(record)) +
                              " characters, not " + std::to_string(layout_.width));
    }
    return record;
  }

  LineFile lines_;
  const CharLayout& layout_;
  std::size_t first_;
  std::size_t key_chars_ = 0;
  LineFile::Order by_key_;
  LineFile::Order by_number_;
  std::unordered_map<std::string, std::vector<std::string>> with_;
  std::unordered_map<std::string, std::vector<std::string>> runs_;
  std::unique_ptr<CatalogFile> whole_;  // once a search met lines out of order
};

// The record of a plain file's line: its characters filled with blanks to the record's width;
// a failure naming `where` for a line of more characters than the record.
core::Result<std::string> PlainRecord(std::string_view line, const CharLayout& layout,
                                      std::string_view name, const std::string& where) {
  std::string record = text::FromSjis(line);
  const std::size_t chars = text::vb::Len(record);
  if (chars > layout.width) return TooLong(layout, name, where, chars);
  record.append(layout.width - chars, ' ');
  return record;
}

// A plain file's lines end in their line ends, each holding its record's characters in full, as
// the publisher writes them. Its last line without a line end and with fewer characters than its
// record is a copy that stopped inside that line (a part code, a name or a number cut short): a
// damaged file, never the record of a shorter key, name or number. A last line that holds its
// record whole has lost nothing; nothing tells a copy that stopped right after a line end.
core::Status NotCutInItsLastLine(std::string_view line, const CharLayout& layout,
                                 std::string_view name, const std::string& where) {
  core::Result<std::string> record = PlainRecord(line, layout, name, where);
  if (!record.ok()) return record.status();
  if (line.empty() || SjisLongerThan(line, layout.width - 1)) return core::Status::Ok();
  return core::Status(kErrCatalogFileBad, std::string(name) + " " + where +
                                              ": its last line without its line end and shorter "
                                              "than a " +
                                              std::string(layout.name) + " (the file cut short)");
}

// A plain file: of it are held the records its look-ups found and what a run learnt of its lines
// on the way, not the lines themselves.
// The first look-up by key reads the file through: the lines whose bytes hold the key's first
// characters where its first field may lie are decoded and compared, no other line is looked
// at. The second key looked up reads it through once more, noting of each line its place and a
// hash of its key: from then on a look-up reads again only the lines of its key's hash. By
// record number, the lines are counted up to it once: every 32nd record's place is noted, so a
// record counted before is found from the place before it.
//
// A line of more characters than its record is a damaged file where a look-up passes it: the
// lines a look-up by key decodes, and those that hold the key's first characters further on, are
// measured in characters, the lines between only in bytes (more than any record's line takes, as
// a line end lost leaves it); the lines counted to a record number are each measured once. The
// hashes are noted of the lines that fit their record; a file that holds a line of more
// characters is read through at every look-up by key, so that it meets such a line as the first
// look-up does.
class PlainFile : public CatalogFile {
 public:
  PlainFile(LineFile lines, const CharLayout& layout) : lines_(std::move(lines)), layout_(layout) {
    for (const CharField& field : layout.key) {
      key_chars_ = std::max(key_chars_, field.offset + field.width);
    }
  }

  core::Result<const std::vector<std::string>*> With(const std::string& key) override {
    auto kept = with_.find(key);
    if (kept != with_.end()) return &kept->second;
    // The key's first characters as they stand in the bytes: the first field's text up to its
    // first blank. An ASCII character is its own byte wherever it stands, and the field text
    // begins with it (a blank may come from a byte that is no character); the field's
    // characters lie in the first 2 x (offset + width) bytes of a line. A key without such
    // characters compares every line.
    std::string_view needle = std::string_view(key).substr(0, key.find('\0'));
    needle = needle.substr(0, needle.find(' '));
    if (!text::IsAscii(needle)) needle = {};
    core::Result<std::vector<std::string>> records =
        searched_ ? Hashed(key, needle) : ReadThrough(key, needle);
    if (!records.ok()) return records.status();
    searched_ = true;
    return &with_.emplace(key, std::move(records).value()).first->second;
  }

  core::Result<const std::vector<std::string>*> Run(std::size_t first, const CharField& field,
                                                    const std::string& value) override {
    const std::string memo = NumberText(first) + std::string(1, '\0') + value;
    auto kept = runs_.find(memo);
    if (kept != runs_.end()) return &kept->second;
    std::vector<std::string> records;
    core::Result<std::optional<std::size_t>> at = RecordAt(first);
    if (!at.ok()) return at.status();
    if (at.value()) {
      CORE_RETURN_IF_ERROR(lines_.ForEachFrom(
          *at.value(), [&](std::size_t start, std::string_view line) -> LineFile::Step {
            if (line.empty()) return true;
            core::Result<std::string> record = Record(start, line);
            if (!record.ok()) return record.status();
            if (text::vb::Trim(GetField(record.value(), field)) != value) return false;
            records.push_back(std::move(record).value());
            return true;
          }));
    }
    return &runs_.emplace(memo, std::move(records)).first->second;
  }

 private:
  // The records whose places are noted: the first and every kMarkEvery-th after it.
  static constexpr std::size_t kMarkEvery = 32;

  // The records of `key`, the file read through.
  core::Result<std::vector<std::string>> ReadThrough(const std::string& key,
                                                     std::string_view needle) const {
    std::vector<std::string> records;
    const auto compare = [&](std::size_t start, std::string_view line) -> LineFile::Step {
      if (line.empty()) return true;
      core::Result<std::string> record = Record(start, line);
      if (!record.ok()) return record.status();
      if (RecordKey(layout_, record.value()) == key) records.push_back(std::move(record).value());
      return true;
    };
    const std::size_t within =
        layout_.key.empty() ? 0 : 2 * (layout_.key.front().offset + layout_.key.front().width);
    // A line that holds them only where no key field lies is measured: the key of a second
    // record there (a line end lost) is a damaged file, never a key the file does not hold.
    CORE_RETURN_IF_ERROR(lines_.ForEach(compare, needle, within, layout_.width));
    return records;
  }

  // The records of `key`, found by the hashes of the lines' keys (noted at the first call). A
  // file with a line of more characters than its record is damaged: where its look-ups meet such
  // a line is for the file read through to tell, so each of them reads it through.
  core::Result<std::vector<std::string>> Hashed(const std::string& key, std::string_view needle) {
    if (!hashed_) CORE_RETURN_IF_ERROR(NoteHashes());
    if (holds_longer_) return ReadThrough(key, needle);
    const std::size_t hash = std::hash<std::string>{}(key);
    std::vector<std::string> records;
    for (auto it = std::lower_bound(hashed_->begin(), hashed_->end(),
                                    std::make_pair(hash, std::size_t{0}));
         it != hashed_->end() && it->first == hash; ++it) {
      core::Result<std::string> line = LineAt(it->second);
      if (!line.ok()) return line.status();
      core::Result<std::string> record = Record(it->second, line.value());
      if (!record.ok()) return record.status();
      if (RecordKey(layout_, record.value()) == key) records.push_back(std::move(record).value());
    }
    return records;
  }

  // Reads the file through once, noting of each line that fits its record the hash of its key
  // and its place (in the order of the hashes, those of one hash in file order), and whether a
  // line has more characters.
  core::Status NoteHashes() {
    std::vector<std::pair<std::size_t, std::size_t>> hashed;
    bool longer = false;
    // The lines measured in bytes as a look-up reading the file through measures those it passes.
    CORE_RETURN_IF_ERROR(
        lines_.ForEachAsPassed([&](std::size_t start, std::string_view line) -> LineFile::Step {
          if (line.empty()) return true;
          if (SjisLongerThan(line, layout_.width)) {
            longer = true;
          } else {
            hashed.emplace_back(std::hash<std::string>{}(KeyOfLine(line)), start);
          }
          return true;
        }));
    std::sort(hashed.begin(), hashed.end());
    hashed_ = std::move(hashed);
    holds_longer_ = longer;
    return core::Status::Ok();
  }

  // The RecordKey of a line's record, of its first characters alone: twice as many bytes and one
  // more hold more characters than the key fields (a character takes one or two), and a
  // character cut at their end lies beyond the key fields.
  std::string KeyOfLine(std::string_view line) const {
    std::string front = text::vb::Left(
        text::FromSjis(line.substr(0, std::min(line.size(), 2 * key_chars_ + 1))), key_chars_);
    front.append(key_chars_ - text::vb::Len(front), ' ');
    return RecordKey(layout_, front);
  }

  // The line that starts at `start`, of the lines NoteHashes noted.
  core::Result<std::string> LineAt(std::size_t start) const {
    std::string found;
    CORE_RETURN_IF_ERROR(lines_.ForEachFrom(
        start,
        [&](std::size_t, std::string_view line) -> LineFile::Step {
          found.assign(line);
          return false;
        },
        true));
    return found;
  }

  // The place of record `number` (from 1), nothing when the file has fewer; the records before
  // it are measured (a line end lost moves every number after it).
  core::Result<std::optional<std::size_t>> RecordAt(std::size_t number) {
    if (number < 1) return std::optional<std::size_t>();
    // Counted before: from the noted place before it, its lines measured already.
    const bool counted = number <= counted_;
    if (!counted && total_) return std::optional<std::size_t>();  // counted to the file's end
    const std::size_t mark = (number - 1) / kMarkEvery;
    std::size_t passed = counted ? mark * kMarkEvery : counted_;  // the records before `at`
    const std::size_t at = counted ? marks_[mark] : counted_at_;
    std::optional<std::size_t> found;
    CORE_RETURN_IF_ERROR(
        lines_.ForEachFrom(at, [&](std::size_t start, std::string_view line) -> LineFile::Step {
          if (!counted) {  // every record before this line is counted and fits
            counted_ = passed;
            counted_at_ = start;
          }
          if (line.empty()) return true;
          if (++passed % kMarkEvery == 1 % kMarkEvery && marks_.size() == passed / kMarkEvery) {
            marks_.push_back(start);
          }
          if (passed == number) {
            found = start;
            return false;
          }
          // A line passed without its record: no more characters than the record holds.
          if (!counted && SjisLongerThan(line, layout_.width)) {
            CORE_RETURN_IF_ERROR(Record(start, line).status());
          }
          return true;
        }));
    if (!found && !counted) {
      counted_ = passed;
      total_ = passed;
    }
    return found;
  }

  core::Result<std::string> Record(std::size_t start, std::string_view line) const {
    return PlainRecord(line, layout_, lines_.name(), "at byte " + std::to_string(start));
  }

  LineFile lines_;
  const CharLayout& layout_;
  std::size_t key_chars_ = 0;
  std::unordered_map<std::string, std::vector<std::string>> with_;
  std::unordered_map<std::string, std::vector<std::string>> runs_;
  bool searched_ = false;                                                   // a key was looked up
  std::optional<std::vector<std::pair<std::size_t, std::size_t>>> hashed_;  // hash, place
  bool holds_longer_ = false;  // a line of more characters than the record (a damaged file)
  // The records counted from the file's start and measured: their number, and where the line
  // after them may start; every kMarkEvery-th record's place from the first; the number of
  // records once counted to the end.
  std::size_t counted_ = 0;
  std::size_t counted_at_ = 0;
  std::vector<std::size_t> marks_;
  std::optional<std::size_t> total_;
};

// The files that every disc holds records of: one without any (a copy that stopped before its
// first line, a file emptied) is a damaged disc as a missing one is. A model may have no change
// codes, month changes, application names or short codes, a disc no OP codes or descriptions.
bool HoldsRecords(const CharLayout& layout) {
  for (const CharLayout* held : {&kVinTableLayout, &kModelSeriesLayout, &kPositionLayout,
                                 &kCatalogLayout, &kPartCodeIndexLayout}) {
    if (held == &layout) return true;
  }
  return false;
}

}  // namespace

const CharField* CharLayout::Find(std::string_view field_name) const {
  for (const CharField& field : fields) {
    if (field.name == field_name) return &field;
  }
  return nullptr;
}

std::string BlankRecord(const CharLayout& layout) { return std::string(layout.width, ' '); }

std::string TrimmedKey(std::string_view field) { return text::vb::Trim(field); }

std::string MonthVinType(std::string_view vin_type) {
  std::string padded(vin_type);
  padded.resize(std::max<std::size_t>(padded.size(), 11), ' ');
  return text::vb::Trim(text::vb::Left(padded, 8) + " " + text::vb::Mid(padded, 10, 2));
}

std::string RecordKey(const CharLayout& layout, std::string_view record) {
  std::string key;
  for (std::size_t i = 0; i < layout.key.size(); ++i) {
    if (i > 0) key += '\0';
    key += layout.key_text(GetField(record, layout.key[i]));
  }
  return key;
}

std::string SearchKey(const CharLayout& layout, std::initializer_list<std::string_view> values) {
  std::string key;
  std::size_t i = 0;
  for (std::string_view value : values) {
    if (i++ > 0) key += '\0';
    key += layout.key_text(value);
  }
  return key;
}

std::string GetField(std::string_view record, const CharField& field) {
  return text::vb::Mid(record, field.offset + 1, field.width);
}

void SetField(std::string& record, const CharField& field, std::string_view value) {
  std::string cut = text::vb::Left(value, field.width);
  cut.append(field.width - text::vb::Len(cut), ' ');
  record = text::vb::Left(record, field.offset) + cut +
           text::vb::Mid(record, field.offset + field.width + 1);
}

std::span<const CharLayout* const> CatalogLayouts() {
  static constexpr const CharLayout* kAll[] = {
      &kVinTableLayout,   &kModelSeriesLayout, &kOpCodeLayout,   &kSpecDescriptionLayout,
      &kChangeCodeLayout, &kMonthChangeLayout, &kAppNameLayout,  &kPositionLayout,
      &kCatalogLayout,    &kPartCodeIndexLayout, &kUnclearCodeLayout};
  return kAll;
}

core::Result<std::unique_ptr<CatalogFile>> OpenCatalogFile(const std::string& path,
                                                           const CharLayout& layout) {
  core::Result<std::unique_ptr<ByteSource>> source = OpenFileSource(path);
  if (!source.ok()) return source.status();
  return OpenCatalogSource(std::move(source).value(), path, layout);
}

core::Result<std::unique_ptr<CatalogFile>> OpenCatalogSource(std::unique_ptr<ByteSource> source,
                                                             std::string name,
                                                             const CharLayout& layout) {
  // A character takes at most two bytes.
  LineFile lines(std::move(source), name, 2 * layout.width + kSuffixBytes);
  core::Result<std::optional<LineFile::Line>> first = lines.At(0);
  if (!first.ok()) return first.status();
  if (first.value() && first.value()->bytes.starts_with(kIndexedMark)) {
    const std::optional<std::size_t> length = MarkedLength(first.value()->bytes, kIndexedMark);
    if (!length)
      return core::Status(kErrCatalogFileBad,
                          name + ": the indexed mark without the file's length");
    // A file cut short (in a line or right after one) or grown since it was written.
    if (*length != lines.size()) return WrongLength(name, lines.size(), *length);
    const std::size_t records = first.value()->next;
    if (HoldsRecords(layout) && records == lines.size()) {
      return core::Status(kErrCatalogFileBad, name + ": no " + std::string(layout.name));
    }
    return std::unique_ptr<CatalogFile>(
        std::make_unique<IndexedFile>(std::move(lines), layout, records));
  }
  // A plain file. Its first line, read to tell the layout, is checked at once (an indexed line
  // without the mark before it, as the builder wrote them before the files had their length, is
  // longer than its record); a file of a layout that every disc holds records of is looked
  // through up to its first record.
  if (first.value()) {
    core::Result<std::string> record = PlainRecord(first.value()->bytes, layout, name, "at byte 0");
    if (!record.ok()) return record.status();
  }
  // So is its last line where no line end closes it: a file cut inside it is refused, whatever a
  // look-up asks, as an indexed file of another length is.
  core::Result<std::optional<LineFile::Line>> last = lines.UnendedLastLine();
  if (!last.ok()) return last.status();
  if (last.value()) {
    CORE_RETURN_IF_ERROR(NotCutInItsLastLine(last.value()->bytes, layout, name,
                                             "at byte " + std::to_string(last.value()->start)));
  }
  if (HoldsRecords(layout) && (!first.value() || first.value()->bytes.empty())) {
    bool any = false;
    CORE_RETURN_IF_ERROR(
        lines.ForEach([&](std::size_t, std::string_view line) -> LineFile::Step {
          any = !line.empty();
          return !any;
        }));
    if (!any) return core::Status(kErrCatalogFileBad, name + ": no " + std::string(layout.name));
  }
  return std::unique_ptr<CatalogFile>(std::make_unique<PlainFile>(std::move(lines), layout));
}

core::Result<std::vector<std::string>> ReadCatalogFile(const std::string& path,
                                                       const CharLayout& layout) {
  core::Result<std::string> content = ReadWholeFile(path);
  if (!content.ok()) return content.status();
  return ParseCatalogFile(content.value(), path, layout);
}

core::Result<std::vector<std::string>> ParseCatalogFile(std::string_view content,
                                                        std::string_view name,
                                                        const CharLayout& layout) {
  std::vector<std::string> records;
  core::Status read = ForEachLine(content, [&](std::size_t line_no, std::string_view line) {
    if (line_no == 1 && line.starts_with(kIndexedMark)) {
      return core::Status(kErrCatalogFileBad, std::string(name) + ": an indexed file");
    }
    if (line.empty()) return core::Status::Ok();
    core::Result<std::string> record =
        PlainRecord(line, layout, name, "line " + std::to_string(line_no));
    if (!record.ok()) return record.status();
    records.push_back(std::move(record).value());
    return core::Status::Ok();
  });
  if (!read.ok()) return read;
  if (!content.empty() && content.back() != '\n') {
    std::string_view last = content.substr(content.rfind('\n') + 1);
    if (last.ends_with('\r')) last.remove_suffix(1);
    CORE_RETURN_IF_ERROR(NotCutInItsLastLine(last, layout, name, "in its last line"));
  }
  return records;
}

core::Status WriteIndexedCatalogFile(const std::string& path, const CharLayout& layout,
                                     std::span<const std::string> records) {
  std::vector<std::string> sjis;
  sjis.reserve(records.size());
  for (const std::string& record : records) sjis.push_back(text::ToSjis(record));
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  if (!layout.key.empty()) {
    // The keys as the library will see them: of the records read back from their bytes.
    std::vector<std::string> keys;
    keys.reserve(records.size());
    for (const std::string& bytes : sjis) keys.push_back(RecordKey(layout, text::FromSjis(bytes)));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  }
  std::string content;
  for (std::size_t i = 0; i < order.size(); ++i) {
    content += sjis[order[i]];
    content += '#';
    content += NumberText(i + 1);
    content += "\r\n";
  }
  return WriteWholeFile(path, LengthLine(kIndexedMark, content.size()) + content);
}

core::Status WriteCatalogFile(const std::string& path, std::span<const std::string> records) {
  std::string content;
  for (const std::string& record : records) content += text::ToSjis(record) + "\r\n";
  return WriteWholeFile(path, content);
}

}  // namespace vorn32
