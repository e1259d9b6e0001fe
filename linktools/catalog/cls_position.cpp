/*
 * Reads a model's position records out of the library's fixed-width buffer and keeps them in a
 * vector with one cursor over them. Initialize fills the vector and sets the cursor on the first
 * record. The Move methods only shift the cursor, through which the header's property accessors
 * read and write.
 */
#include "linktools/catalog/cls_position.h"

#include "linktools/catalog/ansi_buffer.h"
#include "platform/text/vb.h"

namespace linktools {

std::int32_t clsPosition::Initialize(std::string_view strPosition, std::string_view strDrivePath,
                                     std::string_view strModelCode) {
  AnsiBuffer path = AnsiBuffer::Path(std::string(strDrivePath) + std::string(strModelCode) +
                                     "\\POSNAME." + std::string(strModelCode));
  AnsiBuffer buffer = AnsiBuffer::Blank(vorn32::kPositionBufferSize);
  AnsiBuffer position = AnsiBuffer::Of(strPosition);
  // A failed read returns before any member changes, so the positions of the previous load stay in
  // place.
  if (s_.library.POSCHKC(position.span(), buffer.span(), path.span()) != 0) return -1;
  position_ = position.Text();
  const std::string text = buffer.Text();
  records_.clear();
  for (std::size_t k = 0; k < kMaxPositions; ++k) {
    // Mid counts from 1, so record k = 1 starts at character 95. The list ends at an empty record
    // or one that starts with "*".
    const std::string record = text::vb::Mid(text, k * kPositionRecordWidth + 1, kPositionRecordWidth);
    if (record.empty() || text::vb::Left(record, 1) == "*") break;
    PositionRecord p;
    p.PosID = static_cast<std::int32_t>(k) + 1;
    p.ProductYear = text::vb::Mid(record, 10, 4);
    p.AbolitionYear = text::vb::Mid(record, 14, 4);
    p.VinType = text::vb::Mid(record, 18, 8);
    int count = 0;
    // Elements are 8 characters each from column 30, so e = 2 starts at 46. The first blank one
    // ends the list.
    for (int e = 0; e < 8; ++e) {
      const std::string element = text::vb::Mid(record, 30 + 8 * static_cast<std::size_t>(e), 8);
      if (text::vb::Trim(element).empty()) break;
      p.Element[e] = element;
      ++count;
    }
    // An index, not a count: three filled elements give 2, none gives -1.
    element_max_ = count - 1;
    records_.push_back(std::move(p));
  }
  cursor_ = 0;
  return 0;
}

std::int32_t clsPosition::GetSelectedCount() const {
  std::int32_t n = 0;
  for (const PositionRecord& p : records_) n += p.Selected ? 1 : 0;
  return n;
}

void clsPosition::MoveSelectedFirst() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].Selected) {
      cursor_ = static_cast<int>(i);
      return;
    }
  }
}

void clsPosition::MoveSelectedNext() {
  for (int i = cursor_ + 1; i < static_cast<int>(records_.size()); ++i) {
    if (records_[i].Selected) {
      cursor_ = i;
      return;
    }
  }
  // With no further selected record the cursor goes past the end, so IsEOF ends a loop over the
  // selection.
  cursor_ = static_cast<int>(records_.size());
}

void clsPosition::MoveID(std::int32_t iID) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].PosID == iID) {
      cursor_ = static_cast<int>(i);
      return;
    }
  }
}

}  // namespace linktools
