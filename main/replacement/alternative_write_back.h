// The write-back of the alternative-part screen: the parts the clerk gave a quantity (the rows of
// VORNS with SURYO 1 or more, chosen alternatives and set members alike) replace the estimate
// line the screen was opened for. The first part rewrites the line; every further part becomes a
// sub-row directly behind it (no display number, no part code), sharing its notes link,
// translation state and attributes; the lines behind move down. Then the total is recomputed.
//
// The screen is modeless, so the estimate may change while it is open: the write-back applies
// only to the line exactly as it was when the screen opened, and otherwise changes nothing and
// says so.
#ifndef MAIN_REPLACEMENT_ALTERNATIVE_WRITE_BACK_H_
#define MAIN_REPLACEMENT_ALTERNATIVE_WRITE_BACK_H_

#include "main/common/bxmr.h"
#include "main/replacement/line_copy.h"

namespace replacement {

// The box when the line the screen was opened for has gone or changed meanwhile.
inline constexpr char kLineChangedText[] =
    "代替部品の検索中に見積明細が変更されたため、置き換えませんでした。";

// What the write-back did.
enum class WriteBack {
  kNothingChosen,  // no part with a quantity: nothing changes, the total is not recomputed
  kApplied,
  kLineChanged,   // the line has gone or changed: nothing written, the box shown
  kTooManyLines,  // the sub-rows would pass the estimate's 150 lines: message 14
  kFailed,        // the work database refused a write: nothing written, the failure shown
};

// Applies the chosen parts to `opened`, the line as the screen read it when it opened. With
// `cancelled` (the screen was left through キャンセル) the lines keep the 代替 flag of the line.
// gintCurRow ends at the CID of the last added line.
WriteBack ApplyAlternativeParts(common::Bxmr& b, const LineSnapshot& opened, bool cancelled);

}  // namespace replacement

#endif  // MAIN_REPLACEMENT_ALTERNATIVE_WRITE_BACK_H_
