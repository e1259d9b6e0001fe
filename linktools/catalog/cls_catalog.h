// clsCatalog: one catalogue hit of the part search — the fields cut from one hit record of the
// catalogue library, the part code, part name and section number of the search — and the
// automatic replacement of a hit by the end of its unconditional supersession chain.
// clsOperationAB: one labour operation of the flat-rate schedule.
// Both are what the answer-file writers read.
#ifndef LINKTOOLS_CATALOG_CLS_CATALOG_H_
#define LINKTOOLS_CATALOG_CLS_CATALOG_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace linktools {

struct LinkState;

// The part-chain reads: buffers of 2,048 characters, the library's file key, and the longest
// chain followed (a 256th part ends it).
inline constexpr std::size_t kChainBuffer = 2048;
inline constexpr std::string_view kChainKey = "0004000001";
inline constexpr int kMaxChainSteps = 255;
// The characters of a part-chain record that the reads take from the buffer.
inline constexpr std::size_t kChainRecord = 66;

class clsCatalog {
 public:
  // The text properties, in their order; a property never set is "".
  std::string PartCode, PartNo, PartName, ProductYear, AbolitionYear, Number, Price, PartLayer,
      SaleDiv, Item_Symbol, Sup_Symbol, Aj_Symbol, ChangeProduct, ChangeAbolition, SearchCode,
      SecNo, SecDifference, TrimColor, BodyColor, AlternatePartNo, AlternateType,
      AlternatePrice, Usage, UsageDiv, Details, CountryCode, SpecCode, NotOutput_Symbol;
  bool PartNoReplace = false;

  // The part code, part name and section number from the arguments, every other text property
  // cut (untrimmed) from the hit record `strReadBuffer` at its character positions.
  void Initialize(std::string_view strReadBuffer, std::string_view strPartCode,
                  std::string_view strPartName, std::string_view strSecNo);
  // Copies the 28 text properties of another hit (not PartNoReplace).
  void CopyCatalog(const clsCatalog& objCatalog);
  // Replaces the hit by the end of its chain of unconditional successions in the part-chain
  // file on the disc at `strDrivePath`; the old part number and price move to the alternative
  // fields. PartNoReplace tells whether it was replaced: not when the chain cannot be followed
  // to its end (a part of it the file does not hold among the reasons). False, the hit
  // unchanged, when the part-chain file could not be read (the disc error): then nothing can be
  // told of the hit.
  bool SearchCondition2(LinkState& s, std::string_view strDrivePath);
};

class clsOperationAB {
 public:
  std::string PartCode, OperationCode, OperationName, Guarantee, CompanyCode, Unit, Element1,
      Element2, Element3, Index1, Index2, OperationDiv;
};

using CatalogCollection = std::vector<std::shared_ptr<clsCatalog>>;
using OperationCollection = std::vector<std::shared_ptr<clsOperationAB>>;

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_CATALOG_H_
