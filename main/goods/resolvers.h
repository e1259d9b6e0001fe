// The goods resolvers: one estimate line (WBXMR01, by its CID) in translation state '0' becomes
// the goods of its kind.
//
// Each returns 0 when done — the line filled from the first record of its part code with its
// notes number and notes rows (HONFLG "1"), marked as without goods (BXMRBNO "該当部番ナシ",
// HONFLG "1"), marked waiting for the clerk's choice ("2"), for other goods marked for a narrower
// search ("3"), or passed over because the line is missing — and -1 after a failure, which it has
// reported once; the line then stays in '0'. A goods file that cannot be opened is such a
// failure, its status box shown once per translation run.
#ifndef MAIN_GOODS_RESOLVERS_H_
#define MAIN_GOODS_RESOLVERS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "main/common/bxmr.h"
#include "platform/bxmr32/export_library.h"
#include "platform/core/status.h"

namespace goods {

// Bulbs ("03"), from BLV_01.BTR.
std::int16_t ResolveBulbGoods(common::Bxmr& b, std::int16_t cid);
// Batteries ("09"), from BAT_01.BTR.
std::int16_t ResolveBatteryGoods(common::Bxmr& b, std::int16_t cid);
// Chemicals ("07"), from CHM_01.BTR.
std::int16_t ResolveChemicalGoods(common::Bxmr& b, std::int16_t cid);
// Other goods, from SYOTB.BTR by the vehicle of the header: by car name (key 3) when
// `by_car_name` is not 0, else by vehicle type code (key 2); only records that fit the vehicle
// count, at most 101.
std::int16_t ResolveOtherGoods(common::Bxmr& b, std::int16_t by_car_name, std::int16_t cid);

// The rating of a bulb: 12V-21/5W, 12V-21W without a second wattage, 10 blanks without volts or
// first wattage. Not cut.
std::string FormatBulbRating(std::string_view volt, std::string_view watt1, std::string_view watt2);

// The program's one catalogue export library, made at its first use (tests put their double into
// the state first).
bxmr32::ExportLibrary& ExportLibraryOf(common::Bxmr& b);

// Opens the export library afresh: both opening values (gstrVornKey1, gstrVornKey2) become 50
// blanks and Vornstat is asked with the configured catalogue drives; what it wrote into them is
// read back. A failure status means that the library could not be used.
core::Result<std::int32_t> OpenExportLibrary(common::Bxmr& b);

// The replacement-number check: asks the catalogue export library for the current number of the
// goods number `part_no` (display form). The library is made and opened at the first check of
// the run (again while both opening values are blank). `answer` becomes 30 blanks, then what the
// library wrote. The value is the library's status (0: bytes 1-12 the current number, 14 its
// class, 15-21 its price); a failure status means that the library could not be used.
core::Result<std::int16_t> CheckCurrentPartNo(common::Bxmr& b, const std::string& part_no,
                                              std::string& answer);

// The goods that replace a superseded goods number: the current number in display form, its
// class mark (SOUBETU) and its price, as the replacement check answers them.
struct CurrentGoods {
  std::string bxmrbno;
  std::string soubetu;
  double price = 0;
};
// The replacement check of `display_number`: the current goods when the library names them
// (result 0), none when it does not. A library that cannot be used gives none as well and sets
// `failed`; it is reported once per translation run (bxmr32_failure_reported). A part-chain file
// that is there but damaged is no answer of "none": the failure (common::DamagedDiscFile, about
// gstrVornKey1's file), not told here, and the caller finishes nothing on it.
core::Result<std::optional<CurrentGoods>> FindCurrentGoods(common::Bxmr& b,
                                                           const std::string& display_number,
                                                           bool& failed);

}  // namespace goods

#endif  // MAIN_GOODS_RESOLVERS_H_
