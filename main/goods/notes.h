// The notes (特記) of an estimate line: MakeTokki empties the notes work tables, reads the line,
// works out the catalogue form of its goods number and hands the line to the builder of its
// goods kind, which collects the line's distinct catalogue records into its work table and
// writes the note text gstrTokkiText from them: one block of labelled lines per record.
#ifndef MAIN_GOODS_NOTES_H_
#define MAIN_GOODS_NOTES_H_

#include <cstdint>
#include <string>

#include "main/common/bxmr.h"
#include "platform/core/status.h"

namespace goods {

// Failure codes of MakeTokki.
inline constexpr int kNotesNoLine = 1;    // no estimate line has the CID
inline constexpr int kNotesNotBuilt = 2;  // the records could not be read, or a failure was
                                          // trapped (and reported) while building

// Builds the notes of the line `cid` into gstrTokkiText, which it empties first, so that a
// failure never leaves the notes of another line behind. Chemicals ("07"), bulbs ("03"),
// batteries ("09") by the first two characters of SHOCODE, other goods otherwise. OK when the
// text was built (an empty text when no record carries the line's goods number); a failure of
// the work database is returned as it came.
core::Status MakeTokki(common::Bxmr& b, std::int16_t cid);

// The kind builders. `parts_no` is the line's part code as stored, `catalogue_no` the 12-byte
// catalogue form of its goods number. Result 1 when the catalogue file holds no record of the
// part code, else 0. `built` (may be null) tells whether the text was written: false when the
// file could not be opened or the search failed, or when a failure was trapped (and told); a row
// the work table refuses also ends the builder, with an empty text.
std::int16_t MakeBlvTokki(common::Bxmr& b, const std::string& parts_no,
                          const std::string& catalogue_no, bool* built = nullptr);
std::int16_t MakeChmTokki(common::Bxmr& b, const std::string& parts_no,
                          const std::string& catalogue_no, bool* built = nullptr);
std::int16_t MakeBatTokki(common::Bxmr& b, const std::string& parts_no,
                          const std::string& catalogue_no, bool* built = nullptr);

// The other goods of the vehicle in SYOTB.BTR: by car name (flag 1) or type code (flag 0), the
// records of the line's part code that carry its goods number and fit the vehicle, one block of
// eight lines per distinct record. `jun_bno` is not used. Result 0.
std::int16_t MakeShoTokki(common::Bxmr& b, std::int16_t flag, const std::string& parts_no,
                          const std::string& catalogue_no, const std::string& jun_bno,
                          bool* built = nullptr);

}  // namespace goods

#endif  // MAIN_GOODS_NOTES_H_
