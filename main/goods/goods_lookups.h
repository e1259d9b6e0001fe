// Goods numbers and the look-ups the goods readers make for a goods number: the display form,
// the commercial part numbers (SIHAN.BTR) and the maker's genuine part number (BLV_02.BTR).
#ifndef MAIN_GOODS_GOODS_LOOKUPS_H_
#define MAIN_GOODS_GOODS_LOOKUPS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "platform/core/status.h"

namespace goods {

// The goods-number text of a part code without goods.
inline constexpr char kNoGoods[] = "該当部番ナシ";

// The goods-number format and the SQL quoting are the main screen's module procedures.
using mainscreen::FormatBxmrNo;
using mainscreen::QuoteSql;

// FormatBxmrNo into a fresh empty result, the number taken by value.
std::string DisplayBxmrNo(std::string_view number);

// Commercial part numbers of the 12-character goods number `number` in SIHAN.BTR (second
// position block, get-equal on key 0 into gudtSihan). 0 only when this call read the record;
// otherwise the buffer is blank and the result not 0: 4 for no record, the open's or the read's
// status when the file cannot be opened or the read fails, -1 when there is no record manager
// (the status box has been shown).
std::int16_t FindInSihan(common::Bxmr& b, std::string_view number);

// The genuine part number of `number` under maker `maker_code` in BLV_02.BTR (second position
// block, get-equal on key 0 = maker code and goods number into gudtBlv02). 0 only when this call
// read the record (JUNBNO then holds the number); otherwise gudtBlv02 is blank and the result
// not 0, as for FindInSihan.
std::int16_t FindJunBno(common::Bxmr& b, std::string_view maker_code, std::string_view number);

// The box of a trapped failure of the goods procedures: the failure's own text, critical icon,
// title gstrTitle.
void ShowFailure(common::Bxmr& b, const core::Status& failure);

}  // namespace goods

#endif  // MAIN_GOODS_GOODS_LOOKUPS_H_
