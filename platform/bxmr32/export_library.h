// The catalogue export library: replacement check, alternative parts and set parts of a goods
// number, answered from the part-chain file VORNPPPD and the set file VORNSSSD of the catalogue
// disc.
//
// The four functions keep the names and arguments under which the program calls them. Texts go
// in as writable Shift-JIS byte buffers: the library overwrites bytes within the buffer's length
// and never changes the length; the caller turns the bytes back into its text afterwards.
// Numbers go by value. Each function's value is its result; a status instead of a value means
// that the library could not be bound or the call failed inside it (the caller's failure
// handling takes over, as for a library that is missing).
//
// What the library puts into the two opening values is its own matter; the callers keep them
// and hand them back. Ours are the Windows paths of the two files on the disc the program's
// catalogue comes from ("Q:\VORNPPPD" and "Q:\VORNSSSD"), both blank when that disc holds no
// part file.
//
// What a file answers, drawn here once for both: a whole file that does not hold a part ends
// its chain there (the parts before it stay) and one that does not hold a part's sets gives that
// succession none; the part file is needed only where a part is superseded, the set file only
// where a succession along the chain is by a set of parts ("5"); the disc error is a file that is
// needed and not there (kNoSetFile; kNoPartFile of a superseded number is told by the caller),
// holds no record (no bytes, or a sorted file's first line alone), is cut or grown, or cannot be
// read where a look-up leads (kPartFileDamaged, kSetFileDamaged).
#ifndef PLATFORM_BXMR32_EXPORT_LIBRARY_H_
#define PLATFORM_BXMR32_EXPORT_LIBRARY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace bxmr32 {

// Results of the four functions.
inline constexpr std::int32_t kFound = 0;        // the answer holds what was asked
inline constexpr std::int32_t kNoPartFile = 1;   // no part file (or set file) at the key
inline constexpr std::int32_t kNotInFile = 2;    // the part number (or a successor) is not in it
inline constexpr std::int32_t kNoneToGive = 3;   // no successor, no alternative or no set
inline constexpr std::int32_t kChainBroken = 4;  // the chain cannot be followed to its end
// The disc error: the part file (or the set file) is there, but what was read of it is no file
// of its kind (cut, grown, a line broken) or it holds no record at all. Never an answer of
// "none": nothing can be told of the part from it.
inline constexpr std::int32_t kPartFileDamaged = 5;
inline constexpr std::int32_t kSetFileDamaged = 6;
// The set file that a succession by a set of parts needs cannot be opened (Vornssd_out).
inline constexpr std::int32_t kNoSetFile = 7;

// Buffer sizes the callers use.
inline constexpr std::size_t kKeySize = 50;            // each opening value
inline constexpr std::size_t kCheckAnswerSize = 30;    // Vornppd_chk's answer
inline constexpr std::size_t kListAnswerSize = 10000;  // Vornppd_out's and Vornssd_out's answer
inline constexpr std::size_t kListRecordChars = 139;   // one answer record, in characters

// VB run-time error numbers for a library that cannot be used.
inline constexpr int kErrDllNotFound = 53;
inline constexpr int kErrEntryPointNotFound = 453;

class ExportLibrary {
 public:
  ExportLibrary() = default;
  ExportLibrary(const ExportLibrary&) = delete;
  ExportLibrary& operator=(const ExportLibrary&) = delete;
  virtual ~ExportLibrary() = default;

  // Opens the library on the disc the program's catalogue comes from, the drive of `drive_list`
  // that the library's CatalogueDrive names; the other drives are not looked at. `drive_list`:
  // drive paths each followed by "*" ("Q:\*R:\*"), as the CD drive list gives it; of it the
  // first `drive_count` entries count. `key1` and `key2` (50 blanks from the caller) receive the
  // two opening values, left-aligned and blank-padded. Result kFound; kPartFileDamaged with the
  // values written when that disc's part file is damaged or holds no record (every later call
  // with them answers the disc error); kNoPartFile, the values blank, when the disc has no part
  // file or the list does not name the catalogue's drive.
  virtual core::Result<std::int32_t> Vornstat(std::span<char> drive_list, std::int32_t drive_count,
                                              std::span<char> key1, std::span<char> key2) = 0;

  // The current goods number of a superseded one. `key1`: the first opening value (blanks
  // around it are ignored); `part_key`: the goods number without hyphens (12 bytes, a ten-
  // character number followed by two blanks); `answer` (30 blanks from the caller) receives, on
  // kFound, bytes 1-12 the current number, 14 its class, 15-21 its price (7 digits), the other
  // bytes blank. The chain is followed only through unconditional successions (condition "2")
  // to a part without successor; kNoneToGive when the number has no successor, kChainBroken
  // when a succession has a condition, loops or runs past 255 parts; kNotInFile when the whole
  // file does not hold the number or a successor it names (it cannot give the current number);
  // kPartFileDamaged when the part file or a record the chain needs cannot be read.
  virtual core::Result<std::int32_t> Vornppd_chk(std::span<char> key1, std::span<char> part_key,
                                                 std::span<char> answer, std::int32_t mode) = 0;

  // The alternatives of a goods number: every successor along its chain, oldest first, as
  // 139-character records from the start of `answer` (10,000 blanks from the caller, Shift-JIS;
  // the records are counted in characters after decoding). Record: character 3 condition of the
  // succession, 4-17 part number with hyphens, 18-32 name, 35-43 price (9 digits), 44 class;
  // the rest blank. The answer holds what fits (the last record may be cut short); the rest of
  // `answer` stays blank. `key1` and `key2`: the opening values (trimmed); `part_key`: the goods
  // number, 12 characters. The fourth and sixth arguments are not used (the callers pass 0).
  // A successor the whole file does not hold ends the chain: the successors before it are the
  // answer (kNoneToGive when there are none; kNotInFile, when the file does not hold the number
  // itself). kPartFileDamaged, nothing written, when the part file cannot be read where the
  // chain leads.
  virtual core::Result<std::int32_t> Vornppd_out(std::span<char> key1, std::span<char> key2,
                                                 std::span<char> part_key, std::int32_t arg4,
                                                 std::span<char> answer, std::int32_t arg6) = 0;

  // The sets along the chain of a goods number: for each successor whose condition is "5" or
  // above, the sets that replace the part before it. Per set one record for the set itself
  // (characters 1-2 " 0", 3 condition, 4-17 set number with hyphens, 18-32 name, 35-43 price,
  // 44 class, 45-139 the set's comment), then one per component (1-2 " 1", 4-17 part number,
  // 18-32 name, 33-34 quantity in the set, 35-43 price, 44 class). Records and `answer` as for
  // Vornppd_out. The set file is opened only for such a succession. Nothing is written with
  // kSetFileDamaged, when the set file cannot be read there, or holds no record where a
  // succession is by a set of parts ("5"), or with kNoSetFile, when there is no set file for such
  // a succession; kNoneToGive when no set comes along the chain (a whole set file without the
  // part's sets; without a set file, or with an empty one, where no succession is by a set).
  virtual core::Result<std::int32_t> Vornssd_out(std::span<char> key1, std::span<char> key2,
                                                 std::span<char> part_key, std::span<char> answer,
                                                 std::int32_t arg5) = 0;
};

// Turns a Windows path ("Q:\VORNPPPD") into the host path of that file; a failure means the
// path leads nowhere. The program passes the drive map's mapping.
using PathResolver = std::function<core::Result<std::string>(std::string_view win_path)>;

// The Windows path of the drive the program's catalogue comes from ("Q:" or "Q:\"), asked at
// every Vornstat; empty when the program has none.
using CatalogueDrive = std::function<std::string()>;

// The library over the disc files. Opened files are kept until the next Vornstat, which reads
// them afresh.
std::unique_ptr<ExportLibrary> NewDiscExportLibrary(PathResolver resolve,
                                                    CatalogueDrive catalogue_drive);

}  // namespace bxmr32

#endif  // PLATFORM_BXMR32_EXPORT_LIBRARY_H_
