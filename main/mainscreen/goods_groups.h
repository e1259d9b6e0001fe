// The goods-group tables of the goods-group selection screen: the groups that the catalogue offers
// for the car now entered, in two columns of the work database (ENTSHO_TBL and ENTSHO_TBL2).
#ifndef MAIN_MAINSCREEN_GOODS_GROUPS_H_
#define MAIN_MAINSCREEN_GOODS_GROUPS_H_

#include <cstdint>

#include "main/common/bxmr.h"

namespace mainscreen {

// At most this many rows go into ENTSHO_TBL; the rest into ENTSHO_TBL2.
inline constexpr int kGoodsGroupFirstColumn = 20;

// Rebuilds ENTSHO_TBL and ENTSHO_TBL2 from the goods codes of the car (gstrMkrCode + gstrShaName
// in CRSHN.BTR) and their group records in SHNCD.BTR, ordered by display order, rows 1-20 in the
// first table and the rest in the second; repeated names and section numbers are blanked within
// a run, every row unselected.
//
// Returns 0 when the tables were rebuilt (also when they end up empty); the non-zero status of
// the car look-up when it fails or the car is not in the catalogue (both tables are then emptied,
// so that no earlier car's groups stay on the screen; a catalogue file at fault is told with its
// name); -1, the tables emptied, when the goods-group file SHNCD.BTR could not be read (told
// with its name), or after a database failure, which is shown in a box titled gstrTitle, in the
// program's words with its number (RefusalText; the tables keep the state they reached). A count
// field above the 151 codes the record holds is taken as 151. gstrShoCode holds the last key
// looked up afterwards, three blanks when none was.
// REQUIRES: b.g.gdbWork open; the record manager set up (b.g.btr).
std::int16_t BuildGoodsList(common::Bxmr& b);

}  // namespace mainscreen

#endif  // MAIN_MAINSCREEN_GOODS_GROUPS_H_
