// The start procedure of VRAuto02: one pass from the interface id on the command line to the
// operation answer file and the exit code.
#ifndef LINKTOOLS_VRAUTO02_BAS_MAIN_H_
#define LINKTOOLS_VRAUTO02_BAS_MAIN_H_

#include <string_view>

#include "linktools/catalog/link_state.h"

namespace vrauto02 {

inline constexpr std::string_view kCheckErrorName = "部品コードチェックエラー";

// The run; answers the exit code (-1 for a refused id).
int Main(linktools::LinkState& s, std::string_view command_line);

// The outcome of CheckPartCode.
enum class PartCheck { kRight, kWrong, kDiscError };

// kRight when the part number the request gives for a part code is among the catalogue parts
// that the part search finds for the code (compared trimmed, without regard to case), kWrong
// when it is not; kDiscError when the search could not be made (its disc files could not be
// read), which is never a wrong number. A hit that the catalogue marks superseded without
// condition stands for the end of its chain, one hit alone or one of several: one whose chain
// could not be followed there (a part of it the part-chain file does not hold, a conditional
// step, a loop) confirms no number, neither its own, which is no longer current, nor one the
// chain has not shown current.
PartCheck CheckPartCode(linktools::LinkState& s, std::string_view strPartCode,
                        std::string_view strPartNo);

}  // namespace vrauto02

#endif  // LINKTOOLS_VRAUTO02_BAS_MAIN_H_
