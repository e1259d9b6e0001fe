#include "main/goods/goods_records.h"

#include "platform/recmgr/recmgr.h"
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

std::int16_t SkipToPartCode(common::Bxmr& b, recmgr::RecordBuffer<recmgr::SyotbRecord>& rec,
                            std::string_view part_code) {
  using R = recmgr::SyotbRecord;
  std::string wanted = text::ToSjis(PartKey(part_code));
  wanted.resize(R::kPARTSNO.width, ' ');
  // The key is Shift-JIS bytes as the record holds them, compared as unsigned bytes.
  std::string key(rec.Raw(R::kSHAKATA));
  if (std::string(rec.Raw(R::kPARTSNO)) < wanted) {
    key += wanted;
  } else {
    // The least key above every key of this type code: the type code's bytes counted up by one.
    std::size_t i = key.size();
    while (i > 0 && static_cast<unsigned char>(key[i - 1]) == 0xFF) --i;
    if (i == 0) return recmgr::kStatusEndOfFile;
    key.resize(i);
    key[i - 1] = static_cast<char>(static_cast<unsigned char>(key[i - 1]) + 1);
    key.resize(R::kSHAKATA.width + R::kPARTSNO.width, '\0');
  }
  std::int32_t length = static_cast<std::int32_t>(rec.size());
  return b.g.btr->Call(recmgr::kOpGetGreaterOrEqual, b.g.gbytPosBlock, rec.span(), length, key,
                       static_cast<std::int16_t>(key.size()), 2);
}

double PriceValue(std::string_view price_field) { return text::vb::Val(price_field); }

std::string FormatPrice(double price) { return text::vb::Format(price, "#,###,###,###"); }

std::string FormatPriceRight10(double price) {
  return text::vb::Right(std::string(10, ' ') + FormatPrice(price), 10);
}

}  // namespace goods
