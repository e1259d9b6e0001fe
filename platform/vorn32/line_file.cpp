#include "platform/vorn32/line_file.h"

#include <unistd.h>

#include <algorithm>

#include "platform/core/plain_file.h"
#include "platform/text/sjis.h"
#include "platform/vorn32/disc_file.h"

namespace vorn32 {
namespace {

constexpr std::size_t kBlockBytes = 4096;
// The pieces in which ForEach reads a file through.
constexpr std::size_t kPieceBytes = 256 * 1024;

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
      return core::Status(kErrFileNotFound, path + ": cannot be opened");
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

core::Result<std::size_t> LineFile::NextStart(std::size_t offset) {
  if (offset == 0 || offset >= size()) return std::min(offset, size());
  // The line that holds the byte before `offset` ends at its LF; the next one starts after it.
  std::string bytes;
  bool ended = false;
  CORE_RETURN_IF_ERROR(Through(offset - 1, &bytes, &ended));
  return offset - 1 + bytes.size() + (ended ? 1 : 0);
}

core::Result<std::size_t> LineFile::LowerBound(const std::string& key, const KeyOf& key_of) {
  // Every line that starts before `lo` has a key below `key`; the line at `hi` has not (or `hi`
  // is the end). A step looks at the first line from the middle on, or at `lo`'s line when none
  // starts between the middle and `hi`.
  std::size_t lo = 0;
  std::size_t hi = size();
  while (lo < hi) {
    core::Result<std::size_t> from = NextStart(lo + (hi - lo) / 2);
    if (!from.ok()) return from.status();
    const std::size_t probe = from.value() < hi ? from.value() : lo;
    core::Result<std::optional<Line>> line = At(probe);
    if (!line.ok()) return line.status();
    core::Result<std::string> own = key_of(line.value()->bytes);
    if (!own.ok()) return own.status();
    if (own.value() < key) {
      lo = line.value()->next;
    } else {
      hi = probe;
    }
  }
  return lo;
}

core::Result<std::vector<LineFile::Line>> LineFile::WithKey(const std::string& key,
                                                            const KeyOf& key_of) {
  core::Result<std::size_t> first = LowerBound(key, key_of);
  if (!first.ok()) return first.status();
  std::vector<Line> lines;
  for (std::size_t at = first.value();;) {
    core::Result<std::optional<Line>> line = At(at);
    if (!line.ok()) return line.status();
    if (!line.value()) break;
    core::Result<std::string> own = key_of(line.value()->bytes);
    if (!own.ok()) return own.status();
    if (own.value() != key) break;
    at = line.value()->next;
    lines.push_back(std::move(*line.value()));
  }
  return lines;
}

core::Result<std::string> LineFile::All() const { return ReadAll(*source_, name_); }

core::Status LineFile::ForEach(const LineFn& fn) const {
  std::string piece;
  std::string window;     // the bytes from `start` on that were read and not yet handed over
  std::size_t start = 0;  // the offset of window's first byte
  const auto hand = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > longest_) return Damaged(start, "a line longer than its record");
    return fn(start, line);
  };
  for (std::size_t at = 0; at < size();) {
    const std::size_t want = std::min(kPieceBytes, size() - at);
    if (!source_->ReadAt(at, want, &piece) || piece.size() != want) {
      return core::Status(kErrFileNotFound, name_ + ": cannot be read");
    }
    at += want;
    window += piece;
    std::size_t from = 0;
    for (std::size_t lf; (lf = window.find('\n', from)) != std::string::npos; from = lf + 1) {
      CORE_RETURN_IF_ERROR(hand(std::string_view(window).substr(from, lf - from)));
      start += lf + 1 - from;
    }
    window.erase(0, from);
    if (window.size() > longest_ + 1) return Damaged(start, "a line longer than its record");
  }
  return window.empty() ? core::Status::Ok() : hand(window);
}

std::string_view SjisPrefix(std::string_view sjis, std::size_t chars) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < chars && at < sjis.size(); ++n) {
    at += text::IsLeadByte(static_cast<unsigned char>(sjis[at])) ? 2 : 1;
  }
  return sjis.substr(0, std::min(at, sjis.size()));
}

}  // namespace vorn32
