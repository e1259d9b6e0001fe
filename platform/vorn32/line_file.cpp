#include "platform/vorn32/line_file.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"
#include "platform/vorn32/disc_file.h"

namespace vorn32 {
namespace {

constexpr std::size_t kBlockBytes = 4096;

class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::size_t size) : fd_(fd), size_(size) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override { ::close(fd_); }

  std::size_t size() const override { return size_; }
  bool ReadAt(std::size_t offset, std::size_t n, std::string* out) const override {
    return core::ReadPlainFileAt(fd_, offset, n, out);
  }

 private:
  int fd_;
  std::size_t size_;
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string content) : content_(std::move(content)) {}
  std::size_t size() const override { return content_.size(); }
  bool ReadAt(std::size_t offset, std::size_t n, std::string* out) const override {
    *out = offset < content_.size() ? content_.substr(offset, n) : std::string();
    return true;
  }

 private:
  std::string content_;
};

}  // namespace

core::Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& path) {
  int fd = -1;
  std::size_t size = 0;
  switch (core::OpenPlainFileForRead(path, &fd, &size)) {
    case core::PlainFileRead::kRead:
      return std::unique_ptr<ByteSource>(std::make_unique<FileSource>(fd, size));
    case core::PlainFileRead::kNotPlain:
      return core::Status(kErrFileNotFound, path + ": not a file");
    case core::PlainFileRead::kMissing:
      return core::Status(kErrFileNotFound, path + ": cannot be opened", core::Cause::kNotFound);
    case core::PlainFileRead::kTooLarge:
    case core::PlainFileRead::kFailed:
      break;
  }
  return core::Status(kErrFileNotFound, path + ": cannot be read");
}

std::unique_ptr<ByteSource> MemorySource(std::string content) {
  return std::make_unique<StringSource>(std::move(content));
}

core::Result<std::string> ReadAll(const ByteSource& source, const std::string& name) {
  std::string content;
  if (!source.ReadAt(0, source.size(), &content) || content.size() != source.size()) {
    return core::Status(kErrFileNotFound, name + ": cannot be read");
  }
  return content;
}

LineFile::LineFile(std::unique_ptr<ByteSource> source, std::string name, std::size_t longest)
    : source_(std::move(source)), name_(std::move(name)), longest_(longest) {}

const std::string* LineFile::Block(std::size_t block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) {
    std::string bytes;
    if (!source_->ReadAt(block * kBlockBytes, kBlockBytes, &bytes)) return nullptr;
    // A source that answers less than its size before the end is a file cut short while read.
    const std::size_t expected = std::min(kBlockBytes, size() - block * kBlockBytes);
    if (bytes.size() != expected) return nullptr;
    it = blocks_.emplace(block, std::move(bytes)).first;
  }
  return &it->second;
}

core::Status LineFile::Damaged(std::size_t offset, std::string_view what) const {
  return core::Status(kErrBadFile,
                      name_ + " at byte " + std::to_string(offset) + ": " + std::string(what));
}

core::Status LineFile::OutOfOrder(std::size_t offset) const {
  return core::Status(kErrOutOfOrder,
                      name_ + " at byte " + std::to_string(offset) + ": a line out of order");
}

core::Status LineFile::Through(std::size_t offset, std::string* bytes, bool* ended) {
  bytes->clear();
  *ended = false;
  std::size_t at = offset;
  while (at < size()) {
    const std::string* block = Block(at / kBlockBytes);
    if (block == nullptr) return core::Status(kErrFileNotFound, name_ + ": cannot be read");
    const std::string_view rest = std::string_view(*block).substr(at % kBlockBytes);
    const std::size_t lf = rest.find('\n');
    const std::string_view piece = rest.substr(0, lf);
    if (bytes->size() + piece.size() > longest_ + 1) {
      return Damaged(offset, "a line longer than its record");
    }
    bytes->append(piece);
    if (lf != std::string_view::npos) {
      *ended = true;
      return core::Status::Ok();
    }
    at += rest.size();
  }
  return core::Status::Ok();
}

core::Result<std::optional<LineFile::Line>> LineFile::At(std::size_t start) {
  if (start >= size()) return std::optional<Line>();
  Line line;
  line.start = start;
  bool ended = false;
  CORE_RETURN_IF_ERROR(Through(start, &line.bytes, &ended));
  line.next = start + line.bytes.size() + (ended ? 1 : 0);
  if (!line.bytes.empty() && line.bytes.back() == '\r') line.bytes.pop_back();
  if (line.bytes.size() > longest_) return Damaged(start, "a line longer than its record");
  return std::optional<Line>(std::move(line));
}

core::Result<std::optional<LineFile::Line>> LineFile::UnendedLastLine() {
  if (size() == 0) return std::optional<Line>();
  // The bytes a line and its line end can take before the end: its start is after the last LF
  // there, or the file's start.
  const std::size_t tail = std::min(size(), longest_ + 2);
  std::string bytes;
  if (!source_->ReadAt(size() - tail, tail, &bytes) || bytes.size() != tail) {
    return core::Status(kErrFileNotFound, name_ + ": cannot be read");
  }
  if (bytes.back() == '\n') return std::optional<Line>();
  const std::size_t lf = bytes.rfind('\n');
  if (lf == std::string::npos && tail < size()) {
    return Damaged(size() - tail, "a line longer than its record");
  }
  return At(lf == std::string::npos ? 0 : size() - tail + lf + 1);
}

core::Result<std::size_t> LineFile::NextStart(std::size_t offset) {
  if (offset <= begin_ || offset >= size()) return std::min(std::max(offset, begin_), size());
  // The line that holds the byte before `offset` ends at its LF; the next one starts after it.
  std::string bytes;
  bool ended = false;
  CORE_RETURN_IF_ERROR(Through(offset - 1, &bytes, &ended));
  return offset - 1 + bytes.size() + (ended ? 1 : 0);
}

core::Status LineFile::CheckBlock(std::size_t block, Order& order) {
  if (order.checked.count(block) != 0) return core::Status::Ok();
  const std::string* bytes = Block(block);
  if (bytes == nullptr) return core::Status(kErrFileNotFound, name_ + ": cannot be read");
  // The lines wholly in the block: after the line end that closes a line begun before it.
  const std::string_view view(*bytes);
  std::size_t at = block == 0 ? 0 : view.find('\n');
  if (at == std::string_view::npos) at = view.size();
  if (block != 0) ++at;
  if (block * kBlockBytes + at < begin_) at = std::min(begin_ - block * kBlockBytes, view.size());
  std::optional<std::string> previous;
  for (std::size_t lf = view.find('\n', at); lf != std::string_view::npos;
       at = lf + 1, lf = view.find('\n', at)) {
    std::string_view line = view.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    core::Result<std::string> own = order.key_of(line);
    if (!own.ok()) return own.status();
    if (previous && own.value() < *previous) return OutOfOrder(block * kBlockBytes + at);
    previous = std::move(own).value();
  }
  order.checked.insert(block);
  return core::Status::Ok();
}

core::Result<std::size_t> LineFile::LowerBound(const std::string& key, Order& order) {
  // Every line that starts before `lo` has a key below `key`; the line at `hi` has not (or `hi`
  // is the end). A step looks at the first line from the middle on, or at `lo`'s line when none
  // starts between the middle and `hi`. The keys of the lines at `lo` and `hi` bound every key
  // between them, and the lines of a block are in order: a file whose lines were moved shows it
  // there, rather than as a key it does not hold.
  std::size_t lo = std::min(begin_, size());
  std::size_t hi = size();
  std::optional<std::string> below;  // the key of the line that ends at `lo`
  std::optional<std::string> above;  // the key of the line at `hi`
  while (lo < hi) {
    core::Result<std::size_t> from = NextStart(lo + (hi - lo) / 2);
    if (!from.ok()) return from.status();
    const std::size_t probe = from.value() < hi ? from.value() : lo;
    CORE_RETURN_IF_ERROR(CheckBlock(probe / kBlockBytes, order));
    core::Result<std::optional<Line>> line = At(probe);
    if (!line.ok()) return line.status();
    core::Result<std::string> own = order.key_of(line.value()->bytes);
    if (!own.ok()) return own.status();
    if ((below && own.value() < *below) || (above && *above < own.value())) {
      return OutOfOrder(probe);
    }
    if (own.value() < key) {
      lo = line.value()->next;
      below = std::move(own).value();
    } else {
      hi = probe;
      above = std::move(own).value();
    }
  }
  return lo;
}

core::Result<std::vector<LineFile::Line>> LineFile::WithKey(const std::string& key, Order& order) {
  core::Result<std::size_t> first = LowerBound(key, order);
  if (!first.ok()) return first.status();
  std::vector<Line> lines;
  for (std::size_t at = first.value();;) {
    core::Result<std::optional<Line>> line = At(at);
    if (!line.ok()) return line.status();
    if (!line.value()) break;
    core::Result<std::string> own = order.key_of(line.value()->bytes);
    if (!own.ok()) return own.status();
    if (own.value() < key) return OutOfOrder(at);
    if (own.value() != key) break;
    at = line.value()->next;
    lines.push_back(std::move(*line.value()));
  }
  return lines;
}

core::Status LineFile::Pieces::Next(std::string_view* lines, std::size_t* at) {
  if (line_answered_) {
    line_.clear();
    line_answered_ = false;
  }
  while (from_ == end_) {
    // The rest of the piece begins a line that goes on in the next one.
    if (line_.empty()) line_at_ = piece_at_ + end_;
    line_.append(std::string_view(piece_).substr(end_));
    from_ = end_ = piece_.size();
    if (next_ >= file_.size()) {
      // The file's last line without a line end, or nothing.
      *lines = line_;
      *at = line_at_;
      line_answered_ = true;
      return core::Status::Ok();
    }
    const std::size_t want = std::min(want_, file_.size() - next_);
    if (!file_.source_->ReadAt(next_, want, &piece_) || piece_.size() != want) {
      return core::Status(kErrFileNotFound, file_.name_ + ": cannot be read");
    }
    piece_at_ = next_;
    next_ += want;
    want_ = kPieceBytes;
    // The lines are looked at where they lie in the piece; only a line that goes on from the
    // piece before is put together.
    const std::string_view bytes = piece_;
    const char* last = static_cast<const char*>(::memrchr(bytes.data(), '\n', bytes.size()));
    from_ = 0;
    end_ = last == nullptr ? 0 : last - bytes.data() + 1;
    if (!line_.empty()) {
      const std::size_t lf = bytes.find('\n');
      line_.append(bytes.substr(0, lf));
      if (line_.size() > file_.longest_ + 1) {
        return file_.Damaged(line_at_, "a line longer than its record");
      }
      if (lf == std::string_view::npos) {
        end_ = bytes.size();  // the whole piece is in the line
        from_ = end_;
        continue;
      }
      from_ = lf + 1;
      end_ = std::max(end_, from_);
      line_ += '\n';
      *lines = line_;
      *at = line_at_;
      line_answered_ = true;
      return core::Status::Ok();
    }
  }
  *lines = std::string_view(piece_).substr(from_, end_ - from_);
  *at = piece_at_ + from_;
  from_ = end_;
  return core::Status::Ok();
}

core::Status LineFile::Search(const LineFn& fn, std::string_view needle, std::size_t within,
                              std::size_t chars) const {
  std::string piece;
  std::string carry;            // a line begun in an earlier piece
  std::size_t carry_start = 0;  // its offset
  bool more = true;
  // Where a line holds the needle first, when that is known.
  enum class Hit { kUnknown, kWithin, kBeyond };
  // Hands `line` (without its LF) over when it holds the needle within `within`; one that holds
  // it further on is measured only.
  const auto hand = [&](std::size_t start, std::string_view line, Hit hit) -> core::Status {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (hit == Hit::kUnknown) {
      const std::size_t p = line.find(needle);
      if (p == std::string_view::npos) return core::Status::Ok();
      hit = p < within ? Hit::kWithin : Hit::kBeyond;
    }
    if (line.size() > longest_ || (hit == Hit::kBeyond && SjisLongerThan(line, chars))) {
      return Damaged(start, "a line longer than its record");
    }
    if (hit == Hit::kBeyond) return core::Status::Ok();
    const Step step = fn(start, line);
    if (step.failure() != nullptr) return std::move(*step.failure());
    more = step.go_on();
    return core::Status::Ok();
  };
  for (std::size_t at = 0; more && at < size();) {
    const std::size_t want = std::min(kPieceBytes, size() - at);
    if (!source_->ReadAt(at, want, &piece) || piece.size() != want) {
      return core::Status(kErrFileNotFound, name_ + ": cannot be read");
    }
    // The lines are looked at where they lie in the piece; only a line that goes on from the
    // piece before is put together.
    const std::string_view bytes = piece;
    std::size_t from = 0;
    if (!carry.empty()) {
      const std::size_t lf = bytes.find('\n');
      carry.append(bytes.substr(0, lf));
      if (carry.size() > longest_ + 1) return Damaged(carry_start, "a line longer than its record");
      if (lf == std::string_view::npos) {
        at += want;
        continue;
      }
      CORE_RETURN_IF_ERROR(hand(carry_start, carry, Hit::kUnknown));
      carry.clear();
      from = lf + 1;
    }
    // The whole lines of the piece: [from, end).
    const char* last = static_cast<const char*>(::memrchr(bytes.data(), '\n', bytes.size()));
    const std::size_t end =
        last == nullptr ? from : std::max<std::size_t>(from, last - bytes.data() + 1);
    // `from`: the start of the line where the search goes on.
    while (more && from < end) {
      std::size_t start = from;
      const std::size_t found = bytes.substr(0, end).find(needle, from);
      const std::size_t p = found == std::string_view::npos ? end : found;
      // The lines passed on the way are measured only: from each line start, a LF within the
      // bytes of the longest line the file can hold (the last LF there begins the next step),
      // else a line longer than its record (a line end lost).
      for (; p - start > longest_ + 1; start = from) {
        const void* lf = ::memrchr(bytes.data() + start, '\n', longest_ + 2);
        if (lf == nullptr) return Damaged(at + start, "a line longer than its record");
        from = static_cast<const char*>(lf) - bytes.data() + 1;
      }
      if (found == std::string_view::npos) break;
      // The hit's line: after the LF before it (the lines before it are no longer than above).
      const void* before = ::memrchr(bytes.data() + start, '\n', p - start);
      if (before != nullptr) start = static_cast<const char*>(before) - bytes.data() + 1;
      // Its first hit (the search went on from a line start): none within `within` when this
      // one is not.
      const Hit hit = p - start < within ? Hit::kWithin : Hit::kBeyond;
      const std::size_t lf = bytes.find('\n', start);
      CORE_RETURN_IF_ERROR(hand(at + start, bytes.substr(start, lf - start), hit));
      from = lf + 1;
    }
    carry.assign(bytes.substr(end));
    carry_start = at + end;
    at += want;
  }
  return more && !carry.empty() ? hand(carry_start, carry, Hit::kUnknown) : core::Status::Ok();
}

std::string_view SjisPrefix(std::string_view sjis, std::size_t chars) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < chars && at < sjis.size(); ++n) {
    at += text::IsLeadByte(static_cast<unsigned char>(sjis[at])) ? 2 : 1;
  }
  return sjis.substr(0, std::min(at, sjis.size()));
}

namespace {

// The first byte from 0x80 at or after `at`, or `end`.
std::size_t NextHighByte(const char* bytes, std::size_t at, std::size_t end) {
#if defined(__SSE2__)
  for (; at + 32 <= end; at += 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 16));
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) {
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(a)) |
                            static_cast<unsigned>(_mm_movemask_epi8(b)) << 16;
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#else
  for (; at + 8 <= end; at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes + at, 8);
    if ((eight & 0x8080808080808080u) != 0) break;
  }
#endif
  while (at < end && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

// The first byte from 0x80 from the start, or `end`: 64 bytes a step before NextHighByte's, as
// the first double-byte character of a record stands after its codes.
std::size_t FirstHighByte(const char* bytes, std::size_t end) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 64 <= end; at += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 48));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
  }
#endif
  return NextHighByte(bytes, at, end);
}

}  // namespace

bool SjisLongerThan(std::string_view sjis, std::size_t chars) {
  if (sjis.size() <= chars) return false;
  if (sjis.size() > 2 * chars) return true;  // a character takes at most two bytes
  // It holds no more than `chars` once this many of its characters are double-byte.
  const std::size_t enough = sjis.size() - chars;
  std::size_t doubles = 0;
  for (std::size_t at = FirstHighByte(sjis.data(), sjis.size()); at < sjis.size();) {
    if (at + 1 < sjis.size() &&
        text::IsDoubleByteCharacter(static_cast<unsigned char>(sjis[at]),
                                    static_cast<unsigned char>(sjis[at + 1]))) {
      if (++doubles == enough) return false;
      at += 2;
    } else {
      ++at;
    }
    // The characters stand in runs: the byte after this one is looked at before the search.
    if (at < sjis.size() && static_cast<unsigned char>(sjis[at]) < 0x80) {
      at = NextHighByte(sjis.data(), at, sjis.size());
    }
  }
  return true;
}

}  // namespace vorn32
