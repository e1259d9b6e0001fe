// clsPartsInfo: the catalogue part search of one part code for the identified vehicle, and the
// hits it files: the answers (CatalogResultObject), the hits of the current part code among
// which the user chooses (CatalogSelectObject), and the hits with an alternative part about
// which the user decides (AltPartNoObject).
#ifndef LINKTOOLS_CATALOG_CLS_PARTS_INFO_H_
#define LINKTOOLS_CATALOG_CLS_PARTS_INFO_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "linktools/catalog/cls_catalog.h"
#include "linktools/catalog/link_state.h"

namespace linktools {

class clsEnviroment;
class clsCarInfo;

inline constexpr std::string_view kNotFoundName = "該当する部品番号がありませんでした";
inline constexpr std::string_view kNotChosenName = "選択されませんでした";

// The part-code index entry of `code` for the vehicle `car` (FC214C over its PCIDX, PATCODE and
// COLISION files): the library's result (0 found), the index record of 256 characters, and
// what the library leaves in the code and name arguments.
std::int32_t LookUpPartCode(LinkState& s, const clsCarInfo& car, std::string& code,
                            std::string* record, std::string* name);

class clsPartsInfo {
 public:
  explicit clsPartsInfo(LinkState& s) : s_(s) {}

  const std::string& PartCode() const { return part_code_; }
  // The code of the last search that passed the index look-up as the request gave it: a short
  // code stays short ("  17801" where PartCode is 1780101), so that its answer matches the line.
  const std::string& RequestedCode() const { return requested_code_; }
  const std::string& PartName() const { return part_name_; }
  CatalogCollection& CatalogSelectObject() { return select_; }
  CatalogCollection& CatalogResultObject() { return result_; }
  CatalogCollection& AltPartNoObject() { return alternatives_; }
  std::int32_t AltPartNoCount() const { return static_cast<std::int32_t>(alternatives_.size()); }

  void Initialize(clsEnviroment* objEnviroment, clsCarInfo* objCarInfo);
  // -1 disc error (the short-code list, the part-code index, the catalogue file or, for a hit
  // replaced without condition, the part-chain file could not be read), 0 not found, 1 one hit filed, 2 several
  // hits in CatalogSelectObject.
  std::int16_t SearchCatalog(std::string_view strPartCode);
  // Files a hit: a hit without alternative as an answer; one whose alternative follows without
  // condition replaced by the chain's end (as an answer) when the chain allows; any other among
  // the alternatives. False, the hit not filed, when the part-chain file could not be read (the
  // disc error).
  bool AddCatalogObject(std::shared_ptr<clsCatalog> objCatalog);
  // Files an answer without part number, named as not found or not chosen.
  void AddResultSpace(std::string_view strPartCode, bool bNotFound);

 private:
  void SearchPartCodeIndex(std::string& code, std::string& name, std::string& section,
                           std::int32_t& value);
  // The code to look up in the index: the code itself, the one part code a short code stands
  // for, or empty when the short code stands for none of them; nothing when the short-code list
  // could not be read (the disc error).
  std::optional<std::string> SearchUnclearPartCode(std::string_view code, std::string_view pcidx,
                                                   std::string_view patcode);
  std::string IndexFile(std::string_view name) const;

  LinkState& s_;
  clsEnviroment* env_ = nullptr;
  clsCarInfo* car_ = nullptr;
  std::string part_code_, part_name_, requested_code_;
  CatalogCollection select_, result_, alternatives_;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_PARTS_INFO_H_
