// The goods-number services the candidate rows and notes rows are made with: the display form of
// a goods number, the commercial-number and genuine-number look-ups, the bulb rating text and the
// price text of the candidate tables.
#ifndef MAIN_GOODS_CANDIDATE_LOOKUPS_H_
#define MAIN_GOODS_CANDIDATE_LOOKUPS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "main/startup/bxmr.h"
#include "platform/core/status.h"

namespace goods {

// The display form of a goods number: 12345-67890 or 12345-67890-AB; a number holding half-width
// katakana trimmed; "" for a number shorter than 10 characters (blank included).
std::string FormatBxmrNo(std::string_view number);

// SIHAN.BTR on the second position block: 0 when the 12-byte number has a record, 1 when not
// (status 4), 0 when the file cannot be opened or another status comes back.
std::int16_t FindInSihan(startup::Bxmr& b, std::string_view number);
// BLV_02.BTR on the second position block, maker code followed by the 12-byte number: 0 found
// (gudtBlv02 holds the record), 1 not found, 0 without a new record for any other outcome.
std::int16_t FindJunBno(startup::Bxmr& b, std::string_view maker_code, std::string_view number);

// 12V-21/5W, 12V-21W; 10 blanks when the voltage or the first wattage is blank. Not cut.
std::string FormatBulbRating(std::string_view volt, std::string_view watt1,
                             std::string_view watt2);

// A catalogue price (7 digits) through "#,###,###,###", right-aligned in 10 characters.
std::string CandidatePriceText(std::string_view price);

// The report of a trapped failure in the candidate and notes builders: the record manager's
// status box when the builder's last record-manager status is not 0, else a critical box with
// the failure's description and the program title.
void ReportTrapped(startup::Bxmr& b, std::int16_t last_status, const core::Status& failure);

}  // namespace goods

#endif  // MAIN_GOODS_CANDIDATE_LOOKUPS_H_
