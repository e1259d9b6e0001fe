#include "main/goods/goods_records.h"

#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {

std::string PartKey(std::string_view part_code) {
  return text::vb::Left(std::string(part_code) + std::string(kPartKeyWidth, ' '), kPartKeyWidth);
}

bool IsLineRecord(std::string_view record_partsno, std::string_view part_code) {
  // The record's field comes as Shift-JIS bytes; the key is compared in the same form.
  return record_partsno == text::ToSjis(PartKey(part_code));
}

double PriceValue(std::string_view price_field) { return text::vb::Val(price_field); }

std::string FormatPrice(double price) { return text::vb::Format(price, "#,###,###,###"); }

std::string FormatPriceRight10(double price) {
  return text::vb::Right(std::string(10, ' ') + FormatPrice(price), 10);
}

}  // namespace goods
