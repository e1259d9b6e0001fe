// The part-chain file VORNPPPD and the set file VORNSSSD of the catalogue disc.
//
// Both catalogue libraries read the successions of part numbers and the set compositions from
// these two files in the root of a catalogue disc ("Q:\VORNPPPD", "Q:\VORNSSSD"). This is the
// one reader of both files.
//
// File format (ours): Shift-JIS text, one record per line. A line is a one-byte record tag, the
// record's bytes in exactly its layout's width, and a line feed (a carriage return before it is
// allowed). Tags:
//   "C"  PartChainRecord (VORNPPPD), 66 bytes
//   "H"  SetHeadRecord   (VORNSSSD), 128 bytes
//   "S"  SetPartRecord   (VORNSSSD), 62 bytes
// A file holds only the tags of its kind. Empty lines are not allowed; the file may be empty.
//
// The disc builder writes the files sorted: a first line "#SORTED", a blank and the file's
// length in bytes in ten digits ("#SORTED 0000001820"), then the records in the order of their
// part numbers (the bytes of the 12-byte field without trailing blanks; those of one part number
// in the source's order). A reader finds a part's records there by a binary search over the file
// and reads nothing else, so a look-up costs the same on a disc of any size. A file of another
// length than its first line says (cut short, or grown) is damaged. A search that meets records
// out of order, or does not meet the part it looks for, has the file read through once before it
// answers, as a plain file is, and every look-up after answers from that reading: a part moved
// out of its place is found, and a part is answered as none only when the whole file lacks it. A
// file without that line (a publisher's disc, a hand-made file) is read through once in pieces,
// every line checked, keeping of each line its place and a hash of its part number; a look-up
// reads again only the lines of its hash.
#ifndef PLATFORM_VORN32_DISC_FILE_H_
#define PLATFORM_VORN32_DISC_FILE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/status.h"
#include "platform/text/record_layout.h"

namespace vorn32 {

class ByteSource;
class PlainRecords;
class SortedRecords;

// The file names on the disc, in its root.
inline constexpr std::string_view kPartFileName = "VORNPPPD";
inline constexpr std::string_view kSetFileName = "VORNSSSD";

// Status codes of this reader.
// The file cannot be opened or read; its cause is kNotFound where nothing is at the path.
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrBadFile = 54;  // a line that is not a record of the file's kind

// The first line of a sorted file: the mark, a blank and the file's length in this many digits.
// The catalogue's indexed files carry their length the same way, under a mark of their own.
inline constexpr std::string_view kSortedMark = "#SORTED";
inline constexpr std::size_t kLengthDigits = 10;

// The length that a file's first line under `mark` says, or nothing for a line that is none.
std::optional<std::size_t> MarkedLength(std::string_view line, std::string_view mark);
// The first line, with its CR LF, of a file under `mark` whose `body` bytes follow it.
std::string LengthLine(std::string_view mark, std::size_t body);
// A file of `size` bytes whose first line says `said`: damaged (54).
core::Status WrongLength(std::string_view file, std::size_t size, std::size_t said);

// PartChainRecord: one part number with its successor. Bytes (offset from 0):
//   0-11 part number, 12-26 part name, 27 sales division, 28 part layer, 29-35 price (7 digits),
//   53-64 successor part number (blank: none), 65 condition of the succession ("2" without
//   condition, "5" by a set of parts, "7" with a condition, "9" for particular models).
inline constexpr text::Field kPartChainFields[] = {
    {"part_no", 0, 12}, {"part_name", 12, 15}, {"sales_div", 27, 1}, {"part_layer", 28, 1},
    {"price", 29, 7},   {"successor", 53, 12}, {"condition", 65, 1}};
inline constexpr text::RecordLayout kPartChainLayout{"PartChainRecord", 66, kPartChainFields};
inline constexpr const text::Field& kChainPartNo = kPartChainFields[0];
inline constexpr const text::Field& kChainPartName = kPartChainFields[1];
inline constexpr const text::Field& kChainSalesDiv = kPartChainFields[2];
inline constexpr const text::Field& kChainPartLayer = kPartChainFields[3];
inline constexpr const text::Field& kChainPrice = kPartChainFields[4];
inline constexpr const text::Field& kChainSuccessor = kPartChainFields[5];
inline constexpr const text::Field& kChainCondition = kPartChainFields[6];

// SetHeadRecord: one set that replaces a part. Bytes: 0-11 the replaced part number (the header
// key), 12-23 set number (the set's own part number), 26 kind character, 33-127 comment.
inline constexpr text::Field kSetHeadFields[] = {
    {"part_no", 0, 12}, {"set_no", 12, 12}, {"kind", 26, 1}, {"comment", 33, 95}};
inline constexpr text::RecordLayout kSetHeadLayout{"SetHeadRecord", 128, kSetHeadFields};
inline constexpr const text::Field& kHeadPartNo = kSetHeadFields[0];
inline constexpr const text::Field& kHeadSetNo = kSetHeadFields[1];
inline constexpr const text::Field& kHeadKind = kSetHeadFields[2];
inline constexpr const text::Field& kHeadComment = kSetHeadFields[3];

// SetPartRecord: one component of a set. Bytes: 0-11 the replaced part number, 12-23 the set
// number of its header, 24-35 component part number, 36-37 quantity in the set.
inline constexpr text::Field kSetPartFields[] = {
    {"part_no", 0, 12}, {"set_no", 12, 12}, {"component", 24, 12}, {"quantity", 36, 2}};
inline constexpr text::RecordLayout kSetPartLayout{"SetPartRecord", 62, kSetPartFields};
inline constexpr const text::Field& kPartPartNo = kSetPartFields[0];
inline constexpr const text::Field& kPartSetNo = kSetPartFields[1];
inline constexpr const text::Field& kPartComponent = kSetPartFields[2];
inline constexpr const text::Field& kPartQuantity = kSetPartFields[3];

// A record type of a disc file: its tag and layout.
struct RecordKind {
  char tag;
  const text::RecordLayout* layout;
};
inline constexpr RecordKind kPartFileKinds[] = {{'C', &kPartChainLayout}};
inline constexpr RecordKind kSetFileKinds[] = {{'H', &kSetHeadLayout}, {'S', &kSetPartLayout}};

// Reads every record of a disc file at the host path `path`, in file order. Fails with
// kErrFileNotFound when the file cannot be read and with kErrBadFile (the message names the
// line) when a line has a tag not in `kinds` or is not exactly its record's width, or, in a
// sorted file, comes before the part number of the record above it or the file's length is not
// the one its first line says.
core::Result<std::vector<text::Record>> ReadDiscFile(const std::string& path,
                                                     std::span<const RecordKind> kinds);

// The records of a disc file's whole `content`, as ReadDiscFile reads them; `name` goes into the
// messages.
core::Result<std::vector<text::Record>> ParseDiscFile(std::string_view content,
                                                      std::string_view name,
                                                      std::span<const RecordKind> kinds);

// Writes `records` as a disc file in their order (the inverse of ReadDiscFile; for tests and
// hand-made discs). Every record's layout must be one of `kinds`. Fails with kErrFileNotFound
// when the file cannot be written and kErrBadFile for a record of another layout.
core::Status WriteDiscFile(const std::string& path, std::span<const RecordKind> kinds,
                           std::span<const text::Record> records);
// Writes `records` as a sorted disc file (the disc builder's): the mark with the file's length,
// then the records in the order of their part numbers, those of one part number in the given
// order.
core::Status WriteSortedDiscFile(const std::string& path, std::span<const RecordKind> kinds,
                                 std::span<const text::Record> records);

// The whole content of the file at the host path `path`; kErrFileNotFound when it cannot be
// read. Both readers of the disc's files use it.
core::Result<std::string> ReadWholeFile(const std::string& path);
// Writes `content` as the whole file at the host path `path`; kErrFileNotFound when it cannot
// be created or written. Both writers of the disc's files use it.
core::Status WriteWholeFile(const std::string& path, std::string_view content);

// The lines of a file's content, without their CR LF or LF, numbered from 1; a last line without
// its line feed is a whole line. Stops at the first line for which `fn` answers a failure and
// answers that failure.
core::Status ForEachLine(std::string_view content,
                         const std::function<core::Status(std::size_t, std::string_view)>& fn);

// Writes the Shift-JIS bytes `sjis` from the start of a library's answer buffer, cut on a
// character boundary to its length; the bytes after them keep what the caller put there. The
// catalogue libraries answer into their callers' buffers so.
void WriteFront(std::span<char> buffer, std::string_view sjis);

// Part numbers are compared as the texts of their 12-byte fields without trailing blanks.
std::string PartKey(std::string_view part_no);

// VORNPPPD: a sorted file searched where a look-up leads, any other read through once.
class PartFile {
 public:
  PartFile();
  PartFile(PartFile&&) noexcept;
  PartFile& operator=(PartFile&&) noexcept;
  ~PartFile();

  // Opens the file, kept open. A sorted one is kErrBadFile when its length is not the one its
  // first line says; any other is read through, and then besides ReadDiscFile's failures a record
  // with a blank part number or a part number that an earlier record already has is kErrBadFile.
  static core::Result<PartFile> Open(const std::string& path);
  // The same over the bytes of `source`; `name` goes into the messages.
  static core::Result<PartFile> Open(std::unique_ptr<ByteSource> source, const std::string& name);
  // Reads the file whole, whichever it is, with every check of Open's (the builder's check of
  // what it wrote).
  static core::Result<PartFile> Read(const std::string& path);

  // The record of `part_no` (trailing blanks ignored), or nullptr when the file has none (a
  // sorted file read through before that is answered). A failure where a sorted file cannot be
  // read, or holds there (or, read through, anywhere) what is no record of it, or a part number
  // twice (a damaged disc). The pointer stays valid as long as this object.
  core::Result<const text::Record*> Lookup(std::string_view part_no) const;

  // The number of records of a file read whole or through (none of a sorted file's: it is not
  // read so).
  std::size_t size() const;
  // Whether the file holds no record: 0 bytes, or a sorted file's first line alone.
  bool empty() const;

 private:
  std::vector<text::Record> records_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unique_ptr<SortedRecords> sorted_;
  std::unique_ptr<PlainRecords> plain_;
};

// The sets that replace one part number, in file order.
struct PartSets {
  std::vector<text::Record> heads;  // SetHeadRecord
  std::vector<text::Record> parts;  // SetPartRecord
};

// VORNSSSD: a sorted file searched where a look-up leads, any other read through once.
class SetFile {
 public:
  SetFile();
  SetFile(SetFile&&) noexcept;
  SetFile& operator=(SetFile&&) noexcept;
  ~SetFile();

  // Opens the file, kept open (any but a sorted one read through); fails as ReadDiscFile does.
  static core::Result<SetFile> Open(const std::string& path);
  static core::Result<SetFile> Open(std::unique_ptr<ByteSource> source, const std::string& name);
  // Reads the file whole, whichever it is.
  static core::Result<SetFile> Read(const std::string& path);

  // Every header and component whose part number is `part_no` (trailing blanks ignored); both
  // lists empty when there is none. A failure as PartFile::Lookup's.
  core::Result<PartSets> Lookup(std::string_view part_no) const;
  // Whether the file holds no record: 0 bytes, or a sorted file's first line alone.
  bool empty() const;

 private:
  std::unordered_map<std::string, PartSets> sets_;
  std::unique_ptr<SortedRecords> sorted_;
  std::unique_ptr<PlainRecords> plain_;
};

}  // namespace vorn32

#endif  // PLATFORM_VORN32_DISC_FILE_H_
