// The catalogue library of the link tools: vehicle identification by VIN, positions, part search
// and the successions of the catalogue disc, answered from the disc's catalogue files
// (catalog_files.h) and its part-chain and set files (disc_file.h).
//
// The thirteen functions keep the names and the order of arguments under which the link tools
// call them. Texts go in as writable Shift-JIS byte buffers (a caller's text of blanks of the
// size the function expects, or a value); the library overwrites bytes within a buffer's length
// and never changes it, and the caller decodes the buffer afterwards and cuts the records by
// character position. A result buffer is written from its start and no further than the records
// the function counts in it (each at most twice its characters in bytes): the bytes behind keep
// what the caller put there, so a caller that hands the same blank buffer again blanks only
// what it read. A path is a Windows path ("Q:\T01\POSNAME.T01") followed by a NUL; the
// library reads a text argument up to its first NUL. Whole numbers go by value, the disc index
// of the VIN search by reference. Every function answers its status and never throws.
//
// Statuses: each function's own "found" value (0, or 1 where the callers test for 1), kNotFound
// for a key that the file does not hold, kDiscError (999) for a file that cannot be read or is
// damaged. The VIN search adds the catalogue errors 5 (the record found is damaged: its
// production year-month is not four digits) and 6 (the search key has a blank VIN type or VIN
// number); the month-change look-up answers 992 when the file has no entry for the key.
#ifndef PLATFORM_VORN32_CATALOG_LIBRARY_H_
#define PLATFORM_VORN32_CATALOG_LIBRARY_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/status.h"

namespace vorn32 {

inline constexpr std::int32_t kNotFound = 99;
inline constexpr std::int32_t kDiscError = 999;
inline constexpr std::int32_t kVinRecordDamaged = 5;
inline constexpr std::int32_t kVinKeyIncomplete = 6;
inline constexpr std::int32_t kNoMonthEntry = 992;

// Result buffer sizes the callers use.
inline constexpr std::size_t kHitBufferSize = 76800;  // 150 hits of 512
inline constexpr std::size_t kMaxHits = 150;
inline constexpr std::size_t kUnclearBufferSize = 51200;
inline constexpr std::size_t kPositionBufferSize = 5120;

// The file names in the disc's root (followed by "." and the disc extension, but VORNOP) and in
// a model's folder (followed by "." and the model code).
inline constexpr std::string_view kIndexFilePrefix = "CDINDEX";
inline constexpr std::string_view kVinTableFile = "VINTBL";
inline constexpr std::string_view kModelSeriesFile = "MODELSER";
inline constexpr std::string_view kOpCodeFile = "VORNOP";
inline constexpr std::string_view kSpecDescriptionFile = "SPECDSC";
inline constexpr std::string_view kChangeCodeFile = "KIRIKAE";
inline constexpr std::string_view kMonthChangeFile = "MONTHCHA";
inline constexpr std::string_view kAppNameFile = "APPNAME";
inline constexpr std::string_view kPositionFile = "POSNAME";
inline constexpr std::string_view kCatalogFile = "CATALOG";
inline constexpr std::string_view kPartCodeIndexFile = "PCIDX";
inline constexpr std::string_view kUnclearCodeFile = "PATCODE";
inline constexpr std::string_view kCollisionFile = "COLISION";

class CatalogLibrary {
 public:
  CatalogLibrary() = default;
  CatalogLibrary(const CatalogLibrary&) = delete;
  CatalogLibrary& operator=(const CatalogLibrary&) = delete;
  virtual ~CatalogLibrary() = default;

  // The VIN search. `key`: 17 characters, VIN type from 1 (11), VIN number from 12 (6). The
  // discs are the slots of `drive_buffer` (8 of 100 bytes: a drive path, a NUL) and
  // `extra_buffer` (8 of 10: the disc extension, a NUL), searched from slot 0 to the first
  // blank slot. Found: 0, the VIN table record in `record` (700), the vehicle's equipment codes
  // in `spec` (600), the slot in `disc_index`. kNotFound when no disc holds the key; kDiscError
  // when a listed disc's VIN table cannot be read; 5 and 6 as above.
  virtual std::int32_t DravikFC270C(std::span<char> key, std::span<char> record,
                                    std::span<char> drive_buffer, std::span<char> extra_buffer,
                                    std::span<char> spec, std::int32_t& disc_index) = 0;

  // The OP code of a model (`path` names VORNOP): 0 and the code in `op_code` (4) when the file
  // has the model series (6) and model (18), both compared trimmed; kNotFound otherwise.
  virtual std::int32_t SHIBORI_GET(std::span<char> path, std::span<char> model_series,
                                   std::span<char> model, std::span<char> op_code) = 0;

  // The model-series record (256) of the disc at `drive` with extension `extension`: 1 read,
  // kNotFound, kDiscError.
  virtual std::int32_t GetModelSeriesInfoC(std::span<char> drive, std::span<char> extension,
                                           std::span<char> model_series,
                                           std::span<char> buffer) = 0;

  // The change code of the key's VIN (`path` names KIRIKAE.): 0 and the first record whose VIN
  // type equals the key's, whose range holds the key's VIN number and whose destination is
  // blank or `destination`, in `buffer` (100); kNotFound (buffer unchanged), also when nothing is
  // at `path` (a model without change codes has no file); kDiscError when something is there
  // that cannot be read or is not whole (a folder in its place among them).
  virtual std::int32_t GetChangeCodeC(std::span<char> path, std::span<char> destination,
                                      std::span<char> buffer, std::span<char> key) = 0;

  // The month change of the key's VIN: 0 and the first month-change record for it in `month`
  // (255), and its change-code record as GetChangeCodeC finds it in `change` (255; blank when
  // there is none, or no change-code file); kNoMonthEntry; kDiscError when the month-change
  // file is missing or cannot be read, or the change-code file is there but cannot be read
  // (both buffers then unchanged). The 9th character of the VIN types is not compared.
  virtual std::int32_t FC206C(std::span<char> month_path, std::span<char> change_path,
                              std::span<char> key, std::span<char> month, std::span<char> change,
                              std::span<char> destination) = 0;

  // The application name of an element code (`path` names APPNAME.): 1 and the name in
  // `buffer` (25); kNotFound; kDiscError.
  virtual std::int32_t GetAppNameC(std::span<char> path, std::span<char> element,
                                   std::span<char> buffer) = 0;

  // The positions of a position code (`path` names POSNAME.): 0 and every record of that code in
  // file order, 94 characters each, in `buffer` (5120), followed by a record that begins with
  // "*" when there is room; an unknown code gives only the "*" record. `position` gets the code
  // as the file holds it. kDiscError when the file cannot be read.
  virtual std::int32_t POSCHKC(std::span<char> position, std::span<char> buffer,
                               std::span<char> path) = 0;

  // The part search: the hits of `part_code` from line `index` of the catalogue file `path` on
  // (as long as the lines hold that part code) that fit the vehicle: the hit's position blank
  // or `position`, its production period overlapping `start_year`-`end_year` (YYMM, years from
  // 60 in the 1900s; a blank end is open), its trim and body colours blank or holding the
  // vehicle's (`colour`: trim colour 1, body colour 3), and, when `spec_count` is above 0, each
  // of its equipment codes among the vehicle's (`vin_spec`, codes of 5). Writes the first
  // 150 hits, 512 characters each, into `buffer` and answers the number of hits (which may be
  // more than 150); -1 when the file cannot be read or `index` names no line of the part code.
  // The change code, OP code and the other arguments are taken as given.
  virtual std::int32_t DravikFC215C(std::span<char> path, std::int32_t index,
                                    std::span<char> part_code, std::span<char> position,
                                    std::span<char> start_year, std::span<char> end_year,
                                    std::span<char> colour, std::span<char> change_div,
                                    std::span<char> change_code, std::span<char> change_year,
                                    std::span<char> op_code, std::span<char> vin_spec,
                                    std::int32_t spec_count, std::span<char> buffer) = 0;

  // The part-code index: 0 and the record of the part code (compared trimmed) in `buffer` (256)
  // and its name in `name` (45); 1 when the index cannot be read; kNotFound.
  virtual std::int32_t FC214C(std::span<char> pcidx_path, std::span<char> patcode_path,
                              std::span<char> collision_path, std::span<char> buffer,
                              std::span<char> part_code, std::span<char> blank,
                              std::span<char> name, std::span<char> language,
                              std::span<char> kind) = 0;

  // The part codes a short code stands for: the records whose short code equals `code`
  // (trimmed), 73 characters each, in `buffer` (51200; at most 701), and their number (0 from a
  // whole file without them, also one of no records: a model may have no short codes); -1 when
  // the file cannot be read.
  virtual std::int16_t FC060C(std::span<char> code, std::span<char> buffer,
                              std::span<char> pcidx_path, std::span<char> patcode_path,
                              std::span<char> language, std::span<char> kind) = 0;

  // The part-chain record of a part number (VORNPPPD at `path`): 0 and the record, fields at
  // the character positions of its byte layout, in `buffer`; kNotFound, `buffer` left blank, for
  // a part the file lacks (the callers tell it from a part without successor); kDiscError when
  // the file cannot be read or holds no record at all (the callers ask only where the catalogue
  // or a chain names a succession).
  virtual std::int32_t FC2600C(std::span<char> part_no, std::span<char> buffer,
                               std::span<char> key, std::span<char> path) = 0;

  // The sets that replace a part number (VORNSSSD at `path`): 0, up to 16 set headers of 128
  // characters in `heads` and up to 66 components of 62 in `parts`; kNotFound, both left blank,
  // when the file holds none of the part; kDiscError when the file cannot be read or holds no
  // record at all (the callers ask only for a succession by a set of parts).
  virtual std::int32_t FC2601C(std::span<char> part_no, std::span<char> heads,
                               std::span<char> parts, std::span<char> key,
                               std::span<char> path) = 0;

  // The description of an equipment code for a model series (`path` names SPECDSC.): 0 and
  // the record in `buffer` (256); kNotFound; kDiscError.
  virtual std::int32_t SPEC_READ(std::span<char> buffer, std::span<char> path,
                                 std::span<char> spec_code, std::span<char> model_series) = 0;
};

// Turns a Windows path into the host path of that file; a failure means the path leads
// nowhere. The programs pass the drive map's mapping.
using CatalogPathResolver = std::function<core::Result<std::string>(std::string_view win_path)>;

// The library over the disc files. A file is opened at the first call that needs it and kept as
// long as the library, with every record a look-up found: one library serves one run of a link
// tool, during which the disc does not change. No file is read whole: the disc builder's files
// are searched where a look-up leads, plain ones read through in pieces (catalog_files.h,
// disc_file.h). A file that cannot be opened is not kept: the next call that needs it tries
// again.
std::unique_ptr<CatalogLibrary> NewDiscCatalogLibrary(CatalogPathResolver resolve);

}  // namespace vorn32

#endif  // PLATFORM_VORN32_CATALOG_LIBRARY_H_
