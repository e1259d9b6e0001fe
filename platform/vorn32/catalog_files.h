// The catalogue files of a disc that the catalogue library reads for the link tools: the VIN
// table, the model series, the OP codes and what the vehicles' equipment codes mean (SPECDSC) in
// the disc's root, and per model code the change codes, month changes, application names,
// positions, catalogue and part-code index in the model's folder.
//
// File format (ours): Shift-JIS text, one record per line. Field positions count characters of
// the decoded line, so a double-byte character in a name never shifts the fields after it. The
// library answers with these records as they are, which is what the callers cut by character
// position. Two layouts:
//   - indexed (what the disc builder writes): a first line "#INDEXED", a blank and the file's
//     length in bytes in ten digits, then every line its record's characters in full, "#" and
//     the record's number from 1 in ten digits, each line ending in CR LF. The records of a file
//     with a key (below) are in the order of their keys, those of one key in the source's order;
//     the catalogue's keep the source's order, and the part-code index names the number of a
//     part code's first hit. The library finds a record by a binary search over the file's bytes
//     and reads nothing else: a run reads the same few blocks of a file whatever its size.
//   - plain (the publisher's discs, the layout before the index, hand-made files): lines ending
//     in CR LF or LF, the records in any order, a line shorter than its record filled with
//     blanks (an editor that strips trailing blanks changes nothing), a longer one refused
//     wherever a look-up passes it, empty lines skipped. A last line without its line end must
//     hold its record's characters in full: a shorter one is a file cut inside it, refused at its
//     opening (a file cut right after a line end cannot be told from a whole one).
//     Such a file is never held: the first look-up by key reads it through in pieces and decodes
//     only the lines whose bytes hold its key's first characters; the second reads it through
//     once more noting each line's place and a hash of its key, which the later look-ups go by;
//     the lines are counted up to a record number once a run, every 32nd record's place noted on
//     the way (PlainFile in catalog_files.cpp).
// A file whose first line begins with the mark is indexed, any other plain. An indexed file of
// another length than its first line says (cut short inside or right after a line, grown, its
// CR LF turned into LF by a copy or an editor), or whose mark has no length, is damaged wherever
// it is read; so is one written before the files had their length (its first line, an indexed
// line of record 1, is longer than its record as a plain one). A search of an indexed file that
// meets lines out of the order of their keys or numbers (lines moved, a file sorted by hand)
// reads the file whole and answers from all its records, placed by their numbers.
// The VIN table, the model series, the positions, the catalogue and the part-code index hold
// records on every disc: such a file without any is a damaged disc, as a missing one is. The
// other files may hold none (a model without short codes has a PATCODE of no records).
//
// Where each file lies (drive path "Q:\", disc extension "AA1", model code "T01"):
//   Q:\CDINDEX.AA1       the disc's marker (found by name, never read; may be empty)
//   Q:\VINTBL.AA1        VinTableLine: the VIN table
//   Q:\MODELSER.AA1      ModelSeriesRecord
//   Q:\VORNOP            OpCodeRecord
//   Q:\SPECDSC.AA1       SpecDescriptionRecord
//   Q:\T01\KIRIKAE.T01   ChangeCodeRecord
//   Q:\T01\MONTHCHA.T01  MonthChangeRecord
//   Q:\T01\APPNAME.T01   AppNameRecord
//   Q:\T01\POSNAME.T01   PositionRecord
//   Q:\T01\CATALOG.T01   CatalogLine: the hits of every part code
//   Q:\T01\PCIDX.T01     PartCodeIndexRecord
//   Q:\T01\PATCODE.T01   UnclearCodeRecord
//   Q:\T01\COLISION.T01  not read (the part-code look-up is handed its path only)
// The successions and sets (VORNPPPD, VORNSSSD) are the disc files of disc_file.h.
#ifndef PLATFORM_VORN32_CATALOG_FILES_H_
#define PLATFORM_VORN32_CATALOG_FILES_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"

namespace vorn32 {

class ByteSource;

// One field of a catalogue record: offset and width in characters (offset from 0).
struct CharField {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t width = 0;
};

// How a key field compares: its text trimmed (TrimmedKey), or as the month changes compare a
// VIN type (MonthVinType).
using KeyText = std::string (*)(std::string_view field);
std::string TrimmedKey(std::string_view field);
// A VIN type without its 9th character, trimmed.
std::string MonthVinType(std::string_view vin_type);

// A record type: its name, its width in characters and its fields in offset order; and the key
// fields by which the records of its file are ordered and found, each compared as `key_text`
// gives it. No key: the file is read by record number (the catalogue).
struct CharLayout {
  std::string_view name;
  std::size_t width = 0;
  std::span<const CharField> fields;
  std::span<const CharField> key = {};
  KeyText key_text = nullptr;

  // The field of that name, or nullptr.
  const CharField* Find(std::string_view field_name) const;
};

// A record of `layout` with every character a blank.
std::string BlankRecord(const CharLayout& layout);
// The field's characters (blanks kept).
std::string GetField(std::string_view record, const CharField& field);
// Puts `value` into the field, left-aligned: blank-padded, or cut to the field's width.
// REQUIRES: the record is at least as long as the field's end (in characters).
void SetField(std::string& record, const CharField& field, std::string_view value);

// The VIN table: 700 characters of the VIN table record, then 600 of the vehicle's spec
// data. Record: 1-11 VIN type, 12-17 VIN number, 18-21 production year-month, 22 trim colour,
// 23-25 body colour, 27-44 model, 45-50 model series, 51-53 position code, 55 AJ division,
// 61 not-search mark.
inline constexpr std::size_t kVinRecordWidth = 700;
inline constexpr std::size_t kVinSpecWidth = 600;
inline constexpr CharField kVinTableFields[] = {
    {"vin_type", 0, 11},     {"vin_no", 11, 6},      {"vin_year", 17, 4},
    {"trim_color", 21, 1},   {"body_color", 22, 3},  {"model", 26, 18},
    {"model_series", 44, 6}, {"position", 50, 3},    {"aj_div", 54, 1},
    {"not_search", 60, 1},   {"spec", kVinRecordWidth, kVinSpecWidth}};
inline constexpr CharLayout kVinTableLayout{"VinTableLine", kVinRecordWidth + kVinSpecWidth,
                                            kVinTableFields,
                                            std::span(kVinTableFields).first(2), TrimmedKey};

// The model series: 1-6 model series, 7-10 first and 11-14 last production year-month, eight
// element codes of 8 from 23, 87-90 disc year-month, 91 catalogue division, 92-95 shift
// year-month, 96-98 model code.
inline constexpr CharField kModelSeriesFields[] = {
    {"model_series", 0, 6},  {"product_year", 6, 4}, {"abolition_year", 10, 4},
    {"element1", 22, 8},     {"element2", 30, 8},    {"element3", 38, 8},
    {"element4", 46, 8},     {"element5", 54, 8},    {"element6", 62, 8},
    {"element7", 70, 8},     {"element8", 78, 8},    {"cdym", 86, 4},
    {"vorn2000_div", 90, 1}, {"shift_year", 91, 4},  {"model_code", 95, 3}};
inline constexpr CharLayout kModelSeriesLayout{"ModelSeriesRecord", 256, kModelSeriesFields,
                                               std::span(kModelSeriesFields).first(1),
                                               TrimmedKey};

// The OP codes: 1-6 model series, 7-24 model, 25-28 OP code.
inline constexpr CharField kOpCodeFields[] = {
    {"model_series", 0, 6}, {"model", 6, 18}, {"op_code", 24, 4}};
inline constexpr CharLayout kOpCodeLayout{"OpCodeRecord", 28, kOpCodeFields,
                                          std::span(kOpCodeFields).first(2), TrimmedKey};

// SPECDSC, what each equipment code of a vehicle means: 1-6 model series (blank: every model
// series), 7-11 the code, 12-51 its description.
inline constexpr CharField kSpecDescriptionFields[] = {
    {"model_series", 0, 6}, {"spec_code", 6, 5}, {"description", 11, 40}};
inline constexpr CharLayout kSpecDescriptionLayout{"SpecDescriptionRecord", 256,
                                                   kSpecDescriptionFields,
                                                   std::span(kSpecDescriptionFields).subspan(1, 1),
                                                   TrimmedKey};

// The change codes: 1-6 destination code (blank: every destination), 7-17 VIN type, 18-23 and
// 24-29 the range of VIN numbers, 30 division ("S" or "H"), 31-32 change code, 33-36 change
// year-month.
inline constexpr CharField kChangeCodeFields[] = {
    {"destination", 0, 6}, {"vin_type", 6, 11}, {"start_no", 17, 6}, {"end_no", 23, 6},
    {"div", 29, 1},        {"code", 30, 2},     {"year", 32, 4}};
inline constexpr CharLayout kChangeCodeLayout{"ChangeCodeRecord", 100, kChangeCodeFields,
                                              std::span(kChangeCodeFields).subspan(1, 1),
                                              TrimmedKey};

// The month changes: 1-11 VIN type (its 9th character is not compared), 12-17 and 18-23 the
// range of VIN numbers, 24-27 month of change, 28-31 first and 32-35 last production year-month.
inline constexpr CharField kMonthChangeFields[] = {
    {"vin_type", 0, 11},    {"start_no", 11, 6},      {"end_no", 17, 6},
    {"month_change", 23, 4}, {"product_year", 27, 4}, {"abolition_year", 31, 4}};
inline constexpr CharLayout kMonthChangeLayout{"MonthChangeRecord", 255, kMonthChangeFields,
                                               std::span(kMonthChangeFields).first(1),
                                               MonthVinType};

// The application names: 1-8 element code, 9-33 application name.
inline constexpr CharField kAppNameFields[] = {{"element", 0, 8}, {"name", 8, 25}};
inline constexpr CharLayout kAppNameLayout{"AppNameRecord", 33, kAppNameFields,
                                           std::span(kAppNameFields).first(1), TrimmedKey};

// The positions: 1-3 position code, 10-13 first and 14-17 last production year-month, 18-25
// chassis type, eight elements of 8 from 30.
inline constexpr CharField kPositionFields[] = {
    {"position", 0, 3},  {"product_year", 9, 4}, {"abolition_year", 13, 4},
    {"vin_type", 17, 8}, {"element1", 29, 8},    {"element2", 37, 8},
    {"element3", 45, 8}, {"element4", 53, 8},    {"element5", 61, 8},
    {"element6", 69, 8}, {"element7", 77, 8},    {"element8", 85, 8}};
inline constexpr CharLayout kPositionLayout{"PositionRecord", 94, kPositionFields,
                                            std::span(kPositionFields).first(1), TrimmedKey};

// The catalogue: 512 characters of the hit record as the part search answers it (1-7 the part
// code, which the answer carries but nobody reads), then 513-515 the position code the hit
// belongs to (blank: every position of the model).
inline constexpr std::size_t kHitWidth = 512;
inline constexpr CharField kCatalogFields[] = {
    {"part_code", 0, 7},          {"part_no", 7, 12},          {"product_year", 19, 4},
    {"abolition_year", 23, 4},    {"number", 27, 2},           {"price", 29, 7},
    {"part_layer", 36, 1},        {"sale_div", 37, 1},         {"item_symbol", 38, 1},
    {"sup_symbol", 39, 1},        {"aj_symbol", 40, 1},        {"change_product", 41, 2},
    {"change_abolition", 43, 2},  {"search_code", 45, 4},      {"sec_difference", 49, 2},
    {"trim_color", 51, 19},       {"body_color", 70, 79},      {"alternate_part_no", 149, 12},
    {"alternate_type", 161, 1},   {"alternate_price", 162, 7}, {"usage", 169, 240},
    {"usage_div", 409, 1},        {"details", 410, 60},        {"country_code", 470, 18},
    {"spec_code", 488, 23},       {"not_output", 511, 1},      {"position", kHitWidth, 3}};
inline constexpr CharLayout kCatalogLayout{"CatalogLine", kHitWidth + 3, kCatalogFields};

// The part-code index: 1-7 part code, 8-15 section number, 16-55 part name, 56-65 index value
// (the line of the part code's first hit in the catalogue file, from 1).
inline constexpr CharField kPartCodeIndexFields[] = {
    {"part_code", 0, 7}, {"sec_no", 7, 8}, {"part_name", 15, 40}, {"index", 55, 10}};
inline constexpr CharLayout kPartCodeIndexLayout{"PartCodeIndexRecord", 256,
                                                 kPartCodeIndexFields,
                                                 std::span(kPartCodeIndexFields).first(1),
                                                 TrimmedKey};

// The part codes that a short code stands for: 1-6 the short code (five digits, or five digits
// and a letter), 7-13 part code, 14-53 part name.
inline constexpr CharField kUnclearCodeFields[] = {
    {"short_code", 0, 6}, {"part_code", 6, 7}, {"part_name", 13, 40}};
inline constexpr CharLayout kUnclearCodeLayout{"UnclearCodeRecord", 73, kUnclearCodeFields,
                                               std::span(kUnclearCodeFields).first(1),
                                               TrimmedKey};

// Every layout above, for the disc builder.
std::span<const CharLayout* const> CatalogLayouts();

// A record's key: the texts of its key fields (as the layout compares them) joined by NUL.
std::string RecordKey(const CharLayout& layout, std::string_view record);
// The key of the values a look-up asks for, one per key field, compared as the fields are: a
// record has it when RecordKey gives the same text.
std::string SearchKey(const CharLayout& layout, std::initializer_list<std::string_view> values);

// The first line of an indexed file: this mark, a blank and the file's length in bytes in ten
// digits ("#INDEXED 0000002210").
inline constexpr std::string_view kIndexedMark = "#INDEXED";

// Status codes of the reader (the same numbers as disc_file.h).
inline constexpr int kErrCatalogFileNotFound = 53;
inline constexpr int kErrCatalogFileBad = 54;

// A catalogue file as the library reads it (see the layouts above). A record that a look-up
// reaches in an indexed file and that is no indexed line of its record (a damaged disc), or a
// file read whole whose record numbers are not each of 1 to its number of lines once, is 54, a
// read that fails 53; the records and keys found are kept, so a look-up asked again reads
// nothing. Pointers stay valid as long as the file object.
class CatalogFile {
 public:
  virtual ~CatalogFile() = default;
  // The records whose RecordKey is `key`, in file order.
  virtual core::Result<const std::vector<std::string>*> With(const std::string& key) = 0;
  // The records from number `first` (from 1) on, as long as their `field`, trimmed, is
  // `value`: none when record `first` is not one of them or the file has no such record.
  virtual core::Result<const std::vector<std::string>*> Run(std::size_t first,
                                                            const CharField& field,
                                                            const std::string& value) = 0;
};

// The catalogue file at the host path `path`, opened and kept open. 53 when it cannot be read;
// 54 for an indexed file of another length than its first line says, a plain file whose first
// line is longer than its record or whose last line, without its line end, is shorter than its
// record, or a file without any record of a layout that every disc holds records of.
core::Result<std::unique_ptr<CatalogFile>> OpenCatalogFile(const std::string& path,
                                                           const CharLayout& layout);
// The same over the bytes of `source`; `name` goes into the messages.
core::Result<std::unique_ptr<CatalogFile>> OpenCatalogSource(std::unique_ptr<ByteSource> source,
                                                             std::string name,
                                                             const CharLayout& layout);

// The records of a catalogue file at the host path `path`, in file order, each exactly
// layout.width characters. 53 when the file cannot be read; 54 (naming the line) for a line
// longer than the record, or a last line without its line end shorter than it (a file cut).
core::Result<std::vector<std::string>> ReadCatalogFile(const std::string& path,
                                                       const CharLayout& layout);
// The records of a file's whole content, as ReadCatalogFile reads them (a plain file: one whose
// first line begins with the indexed mark is 54).
core::Result<std::vector<std::string>> ParseCatalogFile(std::string_view content,
                                                        std::string_view name,
                                                        const CharLayout& layout);
// Writes the records as a plain catalogue file, in their order (CR LF after each, trailing
// blanks kept).
core::Status WriteCatalogFile(const std::string& path, std::span<const std::string> records);
// Writes the records of `layout` as an indexed catalogue file: the mark with the file's length,
// then the records in the order of their keys (those of one key, and all of a layout without a
// key, in the given order), numbered from 1.
core::Status WriteIndexedCatalogFile(const std::string& path, const CharLayout& layout,
                                     std::span<const std::string> records);

}  // namespace vorn32

#endif  // PLATFORM_VORN32_CATALOG_FILES_H_
