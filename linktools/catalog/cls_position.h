// clsPosition: the positions of the identified vehicle's model (the catalogue variants with
// their production period, chassis type and element values), each with a selection mark, and a
// cursor over them.
#ifndef LINKTOOLS_CATALOG_CLS_POSITION_H_
#define LINKTOOLS_CATALOG_CLS_POSITION_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "linktools/catalog/link_state.h"

namespace linktools {

// The positions are 94-character records of the library's 5120-character buffer; at most 51.
inline constexpr std::size_t kPositionRecordWidth = 94;
inline constexpr std::size_t kMaxPositions = 51;

struct PositionRecord {
  std::int32_t PosID = 0;
  bool Selected = false;
  std::string ProductYear, AbolitionYear, VinType;
  std::array<std::string, 8> Element;
};

class clsPosition {
 public:
  explicit clsPosition(LinkState& s) : s_(s) {}

  const std::string& Position() const { return position_; }
  // Properties of the record under the cursor.
  // REQUIRES: !IsBOF() && !IsEOF()
  std::int32_t PosID() const { return Current().PosID; }
  bool Selected() const { return Current().Selected; }
  void SetSelected(bool selected) { records_[cursor_].Selected = selected; }
  const std::string& ProductYear() const { return Current().ProductYear; }
  const std::string& AbolitionYear() const { return Current().AbolitionYear; }
  const std::string& VinType() const { return Current().VinType; }
  const std::string& Element(int iIndex) const { return Current().Element[iIndex]; }
  void SetElement(int iIndex, std::string value) { records_[cursor_].Element[iIndex] = std::move(value); }
  std::int32_t ElementMax() const { return element_max_; }
  std::int32_t SelectedMax() const { return GetSelectedCount(); }
  bool IsBOF() const { return cursor_ < 0; }
  bool IsEOF() const { return cursor_ >= static_cast<int>(records_.size()); }

  // Loads the positions of `strPosition` from the model's POSNAME file: 0 loaded, -1 error.
  std::int32_t Initialize(std::string_view strPosition, std::string_view strDrivePath,
                          std::string_view strModelCode);
  std::int32_t GetSelectedCount() const;
  void MoveSelectedFirst();
  void MoveSelectedNext();
  void MoveID(std::int32_t iID);
  void MoveFirst() { cursor_ = 0; }
  void MoveLast() { cursor_ = static_cast<int>(records_.size()) - 1; }
  void MoveNext() { if (!IsEOF()) ++cursor_; }
  void MovePrevious() { if (!IsBOF()) --cursor_; }

  // For the tests and the dialog: every record.
  const std::vector<PositionRecord>& records() const { return records_; }
  std::vector<PositionRecord>& mutable_records() { return records_; }

 private:
  const PositionRecord& Current() const { return records_[cursor_]; }

  LinkState& s_;
  std::string position_;
  std::vector<PositionRecord> records_;
  std::int32_t element_max_ = -1;
  int cursor_ = 0;
};

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_CLS_POSITION_H_
