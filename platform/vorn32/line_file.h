// A text file of a catalogue disc read where it is needed, line by line: the catalogue files and
// the part-chain and set files that the disc builder writes in the order of their keys, which a
// look-up finds by a binary search over the file's bytes instead of reading the file whole. A run
// of a link tool so reads of a file only the few blocks its look-ups lead to, however large the
// file is (a real disc's files are many times the demo's).
//
// Lines end with LF, a CR before it is dropped, and the last line may lack its LF. Every failure
// is a status: a read that fails (a damaged disc) and a line longer than the file's records can
// be (the bytes are no file of this kind) alike; nothing is waited on and nothing is thrown. A
// search keeps to the order it relies on: the lines it meets out of the order of their keys are
// kErrOutOfOrder, never an answer of "no such line".
#ifndef PLATFORM_VORN32_LINE_FILE_H_
#define PLATFORM_VORN32_LINE_FILE_H_

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/status.h"

namespace vorn32 {

// The status of a search that met lines out of the order of their keys: the file is no file of
// the ordered layout, though its lines may all be there (a file sorted by hand, lines moved).
inline constexpr int kErrOutOfOrder = 55;

// The bytes of a file, read at an offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t size() const = 0;
  // Up to `n` bytes from `offset` into `*out`, fewer only at the end; false when the read fails.
  virtual bool ReadAt(std::size_t offset, std::size_t n, std::string* out) const = 0;
};

// The plain file at the host path `path`, kept open until the source goes. Fails with 53 as
// ReadWholeFile does (missing, not a plain file, cannot be opened).
core::Result<std::unique_ptr<ByteSource>> OpenFileSource(const std::string& path);
// `content` as a source (the fuzz targets and tests hand the reader bytes so).
std::unique_ptr<ByteSource> MemorySource(std::string content);
// The whole of `source`; 53 naming `name` when it cannot be read.
core::Result<std::string> ReadAll(const ByteSource& source, const std::string& name);

// The lines of a source. The blocks read are kept, so the first steps of every binary search in
// a file, which look at the same places, read nothing again.
class LineFile {
 public:
  // `name` goes into the messages; a line of more than `longest` bytes (its line end not counted)
  // is a damaged file.
  LineFile(std::unique_ptr<ByteSource> source, std::string name, std::size_t longest);

  struct Line {
    std::size_t start = 0;  // offset of its first byte
    std::size_t next = 0;   // offset of the line after it (the file's size after the last)
    std::string bytes;      // without its line end
  };

  std::size_t size() const { return source_->size(); }
  const std::string& name() const { return name_; }

  // The ordered lines begin at `offset` (a line start): the searches below never look at the
  // lines before it (a file's header).
  void OrderFrom(std::size_t offset) { begin_ = offset; }

  // The line that starts at `start` (0, or just after a LF); nothing at the end of the file.
  core::Result<std::optional<Line>> At(std::size_t start);
  // The file's last line when no LF ends it (a copy that stopped inside it, or a file written
  // without its last line end); nothing for an empty file or one that ends in a LF. Only the
  // bytes of the longest line before the end are read.
  core::Result<std::optional<Line>> UnendedLastLine();

  // The key of a line as the file is ordered by it; a failure for a line that is no record.
  using KeyOf = std::function<core::Result<std::string>(std::string_view line)>;

  // An order of the file's lines (byte order of the key texts) and the blocks whose lines were
  // found in it: a search checks every line wholly in a block it looks into, once.
  struct Order {
    explicit Order(KeyOf key) : key_of(std::move(key)) {}
    KeyOf key_of;
    std::unordered_set<std::size_t> checked;
  };

  // The start of the first line whose key is not below `key` (the file's size when there is
  // none), in a file whose lines are in `order`. kErrOutOfOrder when a line the search looks at
  // is not between the keys around it, or the lines of a block it looks into break the order;
  // a failure of the key of any of them.
  core::Result<std::size_t> LowerBound(const std::string& key, Order& order);

  // Every line whose key is `key`, in file order; kErrOutOfOrder as LowerBound's, or when the
  // line after them has a key below `key`.
  core::Result<std::vector<Line>> WithKey(const std::string& key, Order& order);

  // What a handler of the lines read through answers of each: whether the reading goes on, or
  // the failure that ends it (and is answered). A line handed over costs no more than a flag.
  class Step {
   public:
    Step(bool go_on) : go_on_(go_on) {}  // NOLINT: implicit by design
    Step(core::Status failure)           // NOLINT: implicit by design
        : failure_(std::make_unique<core::Status>(std::move(failure))) {}

    bool go_on() const { return go_on_; }
    // The failure, nullptr when there is none.
    core::Status* failure() const { return failure_.get(); }

   private:
    bool go_on_ = false;
    std::unique_ptr<core::Status> failure_;
  };

  // The lines of the file in file order with the offset of their first byte, read through in
  // large pieces that are not kept: a file that is not in the order of a key is so read without
  // being held whole. Every line; or, given a `needle`, the lines that hold it at a byte less
  // than `within` from their start, found in the bytes without any other line being looked at
  // (a line is handed over once however often it holds the needle). The lines it passes are
  // measured: one longer than the file's lines can be, or one of more than `chars` characters
  // that holds the needle only further on (a second record's key where a line end was lost), is a
  // damaged file wherever it lies. `fn(start, line)` answers a Step, whether to go on; its
  // failure ends the reading and is answered. Without a needle the lines are handed to `fn` where
  // they are found, so that a line costs no call of its own.
  template <typename Fn>
  core::Status ForEach(Fn&& fn, std::string_view needle = {}, std::size_t within = 0,
                       std::size_t chars = 0) const {
    if (needle.empty()) return EachLine(0, kPieceBytes, fn, false);
    return Search(fn, needle, within, chars);
  }
  // Every line from the one that starts at `start` (0, or just after a LF) on, as ForEach hands
  // them without a needle; the first piece read is the longest line's size, so that a look-up of
  // a few lines reads little. `as_passed`: measured as ForEachAsPassed measures them.
  template <typename Fn>
  core::Status ForEachFrom(std::size_t start, Fn&& fn, bool as_passed = false) const {
    return EachLine(start, longest_ + 2, fn, as_passed);
  }
  // Every line, measured as a search with a needle measures the lines it passes: a line end
  // within one byte more than the longest line (a line of that many bytes without a CR is handed
  // over too), and the last line without a line end not at all (the caller measures them).
  template <typename Fn>
  core::Status ForEachAsPassed(Fn&& fn) const {
    return EachLine(0, kPieceBytes, fn, true);
  }

  // The handler of a search, referred to for the length of the call (a lambda handed to it,
  // `fn(start, line)` answering a Step): nothing is copied or allocated.
  class LineFn {
   public:
    template <typename Fn,
              typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Fn>, LineFn>>>
    LineFn(Fn&& fn)  // NOLINT: implicit by design
        : fn_(const_cast<void*>(static_cast<const void*>(std::addressof(fn)))),
          call_([](void* f, std::size_t start, std::string_view line) -> Step {
            return (*static_cast<std::remove_reference_t<Fn>*>(f))(start, line);
          }) {}

    Step operator()(std::size_t start, std::string_view line) const {
      return call_(fn_, start, line);
    }

   private:
    void* fn_;
    Step (*call_)(void* fn, std::size_t start, std::string_view line);
  };

 private:
  // The first line start at or after `offset`.
  core::Result<std::size_t> NextStart(std::size_t offset);
  // The bytes from `offset` to the file's end or the first LF after it, without the LF, and
  // whether a LF ended them.
  core::Status Through(std::size_t offset, std::string* bytes, bool* ended);
  const std::string* Block(std::size_t block);
  core::Status Damaged(std::size_t offset, std::string_view what) const;
  core::Status OutOfOrder(std::size_t offset) const;
  // The lines wholly in `block` in `order` (once per block; nothing read but the block).
  core::Status CheckBlock(std::size_t block, Order& order);
  // The pieces in which a file is read through.
  static constexpr std::size_t kPieceBytes = 32 * 1024;

  // The file read through in pieces from a line start: the whole lines of each in turn, and a line
  // that goes on from one piece into the next put together.
  class Pieces {
   public:
    Pieces(const LineFile& file, std::size_t start, std::size_t first_piece)
        : file_(file), next_(start), want_(first_piece) {}
    // The next lines, the first of them at `*at`: each with its LF but the file's last line,
    // which may lack it; nothing at the end. A line longer than the file's lines can be (with
    // its CR) is a damaged file where it is put together.
    core::Status Next(std::string_view* lines, std::size_t* at);

   private:
    const LineFile& file_;
    std::size_t next_;  // the offset of the next piece
    std::size_t want_;  // and its size
    std::string piece_;
    std::size_t piece_at_ = 0;
    std::size_t from_ = 0;  // the piece's whole lines not yet answered: [from_, end_)
    std::size_t end_ = 0;
    std::string line_;  // a line begun in an earlier piece, and its offset
    std::size_t line_at_ = 0;
    bool line_answered_ = false;
  };

  // ForEach without a needle from the line at `start`, its first piece of `first_piece` bytes.
  // `passed`: the lines measured as ForEachAsPassed measures them.
  template <typename Fn>
  core::Status EachLine(std::size_t start, std::size_t first_piece, Fn& fn, bool passed) const;
  // ForEach with a needle.
  core::Status Search(const LineFn& fn, std::string_view needle, std::size_t within,
                      std::size_t chars) const;

  std::unique_ptr<ByteSource> source_;
  std::string name_;
  std::size_t longest_;
  std::size_t begin_ = 0;  // of the ordered lines
  std::unordered_map<std::size_t, std::string> blocks_;
};

template <typename Fn>
core::Status LineFile::EachLine(std::size_t start, std::size_t first_piece, Fn& fn,
                                bool passed) const {
  Pieces pieces(*this, start, first_piece);
  for (bool more = true; more;) {
    std::string_view lines;
    std::size_t at = 0;
    CORE_RETURN_IF_ERROR(pieces.Next(&lines, &at));
    if (lines.empty()) break;
    for (std::size_t from = 0; more && from < lines.size();) {
      const void* lf = std::memchr(lines.data() + from, '\n', lines.size() - from);
      const std::size_t end =
          lf == nullptr ? lines.size() : static_cast<const char*>(lf) - lines.data();
      std::size_t length = end - from;
      // Passed over, a line is measured with its CR, and the file's last one without a line end
      // not at all.
      const bool too_long = passed && lf != nullptr && length > longest_ + 1;
      if (length > 0 && lines[end - 1] == '\r') --length;
      if (passed ? too_long : length > longest_) {
        return Damaged(at + from, "a line longer than its record");
      }
      const Step step = fn(at + from, lines.substr(from, length));
      if (step.failure() != nullptr) return std::move(*step.failure());
      more = step.go_on();
      from = end + 1;
    }
  }
  return core::Status::Ok();
}

// The bytes of a Shift-JIS text that hold its first `chars` characters (all of it when shorter).
std::string_view SjisPrefix(std::string_view sjis, std::size_t chars);
// Whether a Shift-JIS text holds more than `chars` characters, counted as the decoder reads them
// (a lead byte is one character with the byte after it only where the code page maps the pair,
// text::IsDoubleByteCharacter; at the end, before a byte below 0x40 or before one it is not
// mapped with, such as 85 40, it is a character of its own) and without decoding: only the bytes from 0x80 are looked at one by one (a byte below it is a character of
// its own or the second byte of the one before it), the others passed 64 at a time up to the
// first and 32 after it, and the count ends as soon as enough characters were double-byte for
// the text to fit.
bool SjisLongerThan(std::string_view sjis, std::size_t chars);

}  // namespace vorn32

#endif  // PLATFORM_VORN32_LINE_FILE_H_
