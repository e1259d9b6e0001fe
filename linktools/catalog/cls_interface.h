// clsInterface: the exchange files with the dealer system in the send directory, named after
// the run's six-character interface id: the request "AI" + id + ".DAT" (read), the part answers
// "AP" + id + ".DAT" and the operation answers "AF" + id + ".DAT" (written).
//
// Request (Shift-JIS text, fields by character): the first line holds the VIN type (1-11) and
// VIN number (12-17); every further line one part code (1-7) and part number (8-19), each
// right-aligned in its width. Answers (raw bytes, fields by byte of the Shift-JIS form, CR LF
// after each record): PartResultRecord of 73 bytes, OperationResultRecord of 92.
#ifndef LINKTOOLS_CATALOG_CLS_INTERFACE_H_
#define LINKTOOLS_CATALOG_CLS_INTERFACE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "linktools/catalog/cls_catalog.h"
#include "linktools/catalog/link_state.h"
#include "platform/core/status.h"
#include "platform/text/record_layout.h"

namespace linktools {

class clsEnviroment;

// The answer records without their CR LF; byte offsets from 0.
inline constexpr text::Field kPartResultFields[] = {{"PartCode", 0, 7},
                                                    {"PartNo", 7, 12},
                                                    {"PartName", 19, 40},
                                                    {"Number", 59, 5},
                                                    {"Price", 64, 7}};
inline constexpr text::RecordLayout kPartResultLayout{"PartResultRecord", 71, kPartResultFields};
inline constexpr text::Field kOperationResultFields[] = {
    {"PartCode", 0, 7},  {"OperationCode", 7, 7}, {"OperationName", 15, 60}, {"Index1", 75, 4},
    {"Index2", 79, 5},   {"Guarantee", 84, 5},    {"CompanyCode", 89, 1}};
inline constexpr text::RecordLayout kOperationResultLayout{"OperationResultRecord", 90,
                                                           kOperationResultFields};

// The largest request read. A request names the parts of one estimate, a few dozen lines of
// 19 characters; anything larger is no request and is not read (nor is what is no plain file,
// a FIFO waited on or a device read).
inline constexpr std::size_t kRequestFileLimit = 1048576;

// True for an interface id that can name the exchange files: no "\", "/", ":", wildcard ("*",
// "?") or control character.
bool IsSafeInterfaceId(std::string_view id);

class clsInterface {
 public:
  explicit clsInterface(LinkState& s) : s_(s) {}

  const std::string& VinType() const { return vin_type_; }
  const std::string& VinNo() const { return vin_no_; }
  // REQUIRES: 0 <= iIndex <= PartCodeMax()
  const std::string& PartCode(std::int32_t iIndex) const { return part_codes_[iIndex]; }
  const std::string& PartNo(std::int32_t iIndex) const { return part_nos_[iIndex]; }
  // The number of part lines minus one; -1 when the request's first line is blank.
  std::int32_t PartCodeMax() const { return part_code_max_; }

  void Initialize(std::string_view strCommand, clsEnviroment* objEnviroment);
  // Reads the request. False when it cannot be read (also when it is no plain file or larger
  // than kRequestFileLimit), or holds a vehicle line and no part line
  // (the run then ends without an answer); a blank first line is a request read (PartCodeMax -1).
  // A line whose bytes are not Shift-JIS is logged with its line number and read all the same,
  // marked unreadable: its fields would not be the ones the dealer system sent.
  bool ReadData();
  // False when the vehicle line, or the part line of `iIndex`, is not Shift-JIS.
  bool VinLineReadable() const { return vin_readable_; }
  // REQUIRES: 0 <= iIndex <= PartCodeMax()
  bool PartLineReadable(std::int32_t iIndex) const { return part_readable_[iIndex]; }
  // Write the answer file whole: into a temporary file in the send folder under a fresh name
  // ("<answer>.<number>.TMP", created new, never through a link planted there nor over another
  // writer's file), which then takes the answer's name. A failure (the answer's name taken by a
  // folder or a link, a full disc) removes the temporary file and is answered; no part of an
  // answer is then left under its name.
  core::Status WritePartData(const CatalogCollection& colResult);
  core::Status WriteFRSData(const OperationCollection& colResult);

  // The exchange files of this id.
  std::string RequestFile() const;
  std::string PartAnswerFile() const;
  std::string OperationAnswerFile() const;

 private:
  core::Status WriteRecords(const std::string& file, const std::vector<std::string>& records);

  LinkState& s_;
  std::string id_;
  clsEnviroment* env_ = nullptr;
  std::string vin_type_, vin_no_;
  std::vector<std::string> part_codes_, part_nos_;
  bool vin_readable_ = true;
  std::vector<bool> part_readable_;
  std::int32_t part_code_max_ = -1;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_INTERFACE_H_
