// Goods numbers: the display form, SQL quoting of the texts that go into statements, and the two
// look-ups made for a goods number while another catalogue file is read on the first position
// block: its commercial part numbers (SIHAN.BTR) and its maker's genuine part number
// (BLV_02.BTR).
#ifndef MAIN_COMMON_GOODS_NUMBER_H_
#define MAIN_COMMON_GOODS_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"

namespace common {

// The display form of a stored goods number (groups of 5, 5 and 2 joined by "-"); a number of
// fewer than 10 characters, or one holding half-width katakana, is returned trimmed. An
// 11-character number is rewritten in `number` with one blank appended.
void FormatBxmrNo(std::string& number, std::string& result);
// FormatBxmrNo into a fresh empty result, the number taken by value.
std::string DisplayBxmrNo(std::string_view number);

// The text with every apostrophe doubled, for use inside an SQL literal.
std::string QuoteSql(std::string_view text);

// Commercial part numbers of the 12-character goods number `number` in SIHAN.BTR (second
// position block, get-equal on key 0 into gudtSihan). 0 only when this call read the record;
// otherwise the buffer is blank and the result not 0: 1 for no record, the open's or the read's
// status when the file is at fault (IsFileFault: told once, ReportCatalogFaultOnce, since the
// callers ask for every record of a walk), -1 when there is no record manager (the status box
// has been shown).
std::int16_t FindInSihan(Bxmr& b, std::string_view number);

// The genuine part number of `number` under maker `maker_code` in BLV_02.BTR (second position
// block, get-equal on key 0 = maker code and goods number into gudtBlv02). 0 only when this call
// read the record (JUNBNO then holds the number); otherwise gudtBlv02 is blank and the result
// not 0, as for FindInSihan.
std::int16_t FindJunBno(Bxmr& b, std::string_view maker_code, std::string_view number);

// True when a result of FindInSihan or FindJunBno says that the file is at fault (told) rather
// than whether the number is there: neither 0 (found) nor 1 (absent).
inline bool IsLookUpFault(std::int16_t result) { return result != 0 && result != 1; }

}  // namespace common

#endif  // MAIN_COMMON_GOODS_NUMBER_H_
