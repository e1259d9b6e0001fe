// The catalogue disc's part-chain file (VORNPPPD) and set file (VORNSSSD) written from rows, for
// the tests of the export library and of the screens that ask it.
#ifndef TESTS_PLATFORM_BXMR32_DISC_FILES_H_
#define TESTS_PLATFORM_BXMR32_DISC_FILES_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/record_layout.h"
#include "platform/vorn32/disc_file.h"

namespace bxmr32 {

// A part-chain record: part number (without hyphens), name, class, price (7 digits), successor
// and the condition of the succession.
struct ChainRow {
  const char* part_no;
  const char* name;
  const char* layer;
  const char* price;
  const char* successor;
  const char* condition;
};

// A record of the set file: a set's header (component nullptr) or one of its components.
struct SetRow {
  const char* part_no;
  const char* set_no;
  const char* component;  // nullptr: the set's header
  const char* text;       // comment of a header, quantity of a component
};

// Writes the rows as the part-chain file at `path` (its folder made when missing), in their
// order or, `sorted`, as the disc builder writes it.
inline void WriteChains(const std::string& path, const std::vector<ChainRow>& rows,
                        bool sorted = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<text::Record> records;
  for (const ChainRow& row : rows) {
    text::Record r(vorn32::kPartChainLayout);
    r.Set(vorn32::kChainPartNo, row.part_no);
    r.Set(vorn32::kChainPartName, row.name);
    r.Set(vorn32::kChainSalesDiv, "1");
    r.Set(vorn32::kChainPartLayer, row.layer);
    r.Set(vorn32::kChainPrice, row.price);
    r.Set(vorn32::kChainSuccessor, row.successor);
    r.Set(vorn32::kChainCondition, row.condition);
    records.push_back(std::move(r));
  }
  const std::span<const vorn32::RecordKind> kinds = vorn32::kPartFileKinds;
  ASSERT_TRUE((sorted ? vorn32::WriteSortedDiscFile : vorn32::WriteDiscFile)(path, kinds, records)
                  .ok());
}

// Writes the rows as the set file at `path`.
inline void WriteSets(const std::string& path, const std::vector<SetRow>& rows,
                      bool sorted = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<text::Record> records;
  for (const SetRow& row : rows) {
    if (row.component == nullptr) {
      text::Record r(vorn32::kSetHeadLayout);
      r.Set(vorn32::kHeadPartNo, row.part_no);
      r.Set(vorn32::kHeadSetNo, row.set_no);
      r.Set(vorn32::kHeadKind, "1");
      r.Set(vorn32::kHeadComment, row.text);
      records.push_back(std::move(r));
    } else {
      text::Record r(vorn32::kSetPartLayout);
      r.Set(vorn32::kPartPartNo, row.part_no);
      r.Set(vorn32::kPartSetNo, row.set_no);
      r.Set(vorn32::kPartComponent, row.component);
      r.Set(vorn32::kPartQuantity, row.text);
      records.push_back(std::move(r));
    }
  }
  const std::span<const vorn32::RecordKind> kinds = vorn32::kSetFileKinds;
  ASSERT_TRUE((sorted ? vorn32::WriteSortedDiscFile : vorn32::WriteDiscFile)(path, kinds, records)
                  .ok());
}

}  // namespace bxmr32

#endif  // TESTS_PLATFORM_BXMR32_DISC_FILES_H_
