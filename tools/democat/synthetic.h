// Large synthetic catalogues for benchmarks: deterministic record files of invented vehicles and
// goods.
//
// For a size n the catalogue holds n vehicle models (RUBET.BTR), n records in each goods file
// (BLV_01.BTR, BAT_01.BTR, CHM_01.BTR, SYOTB.BTR), the part codes of all goods in PCDNM.BTR, and
// the files the translation looks into beside them (MKRNM, KYCRN, TKEXT, SIHAN, BLV_02) in
// proportion. The same size gives the same files, byte for byte of their records and in the same
// insertion order; records are written in a scrambled order, not in key order.
//
// Goods of the three keyed kinds: four records per part code, one goods number each (every
// seventh part code has a second goods number among its four, so its line waits for a choice).
// Other goods: 250 records per vehicle type code, one per part code; every tenth type code is
// filed under the type code before it with an "A" behind, so a search for that one walks both.
// The other goods of a type code name the engine, displacement, fuel, catalogue and model series
// of the vehicle model of that type code (for the longer one, of the type code it begins with),
// so they fit when that model is chosen.
#ifndef TOOLS_DEMOCAT_SYNTHETIC_H_
#define TOOLS_DEMOCAT_SYNTHETIC_H_

#include <cstddef>
#include <string>

#include "platform/core/status.h"

namespace democat {

// Writes the catalogue of `size` into `dir` (which must exist).
core::Status WriteSyntheticCatalogue(const std::string& dir, std::size_t size);

// The classification number (RUIBETU, 9 characters) of model n of a synthetic RUBET.BTR; every
// n < size names a record of the file. Every tenth classification number is shared by two
// models.
std::string SyntheticRuibetu(std::size_t n);

enum class GoodsKind { kBulb, kBattery, kChemical, kOther };

// How many part codes of a kind a catalogue of `size` holds, and part code c of them (7
// characters, a letter of the kind and six digits). Each is in PCDNM.BTR with its goods code.
std::size_t SyntheticPartCodes(GoodsKind kind, std::size_t size);
std::string SyntheticPartCode(GoodsKind kind, std::size_t c);

// How many vehicle type codes carry other goods in a catalogue of `size`; the type code that
// the records of number t are filed under; and whether other-goods part code c is among them
// (each type code holds up to 250 of the part codes: those that leave t's remainder by 8).
std::size_t SyntheticTypeCodes(std::size_t size);
std::string SyntheticTypeCode(std::size_t t);
bool SyntheticTypeCodeHas(std::size_t size, std::size_t t, std::size_t c);

// The maker code whose genuine part numbers BLV_02.BTR holds.
inline constexpr const char* kSyntheticMaker = "AA";

}  // namespace democat

#endif  // TOOLS_DEMOCAT_SYNTHETIC_H_
