// Large synthetic catalogues for benchmarks: deterministic record files of invented vehicles.
#ifndef TOOLS_DEMOCAT_SYNTHETIC_H_
#define TOOLS_DEMOCAT_SYNTHETIC_H_

#include <cstddef>
#include <string>

#include "platform/core/status.h"

namespace democat {

// Writes RUBET.BTR with `size` vehicle models, and MKRNM.BTR, KYCRN.BTR and PCDNM.BTR in
// proportion, into `dir` (which must exist). The same size gives the same files, byte for byte
// of their records and in the same insertion order. Every tenth classification number is shared
// by two models.
core::Status WriteSyntheticCatalogue(const std::string& dir, std::size_t size);

// The classification number (RUIBETU, 9 characters) of model n of a synthetic RUBET.BTR; every
// n < size names a record of the file.
std::string SyntheticRuibetu(std::size_t n);

}  // namespace democat

#endif  // TOOLS_DEMOCAT_SYNTHETIC_H_
