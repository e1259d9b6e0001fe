// The start procedure of VRAuto01: one pass from the interface id on the command line to the
// part answer file and the exit code.
#ifndef LINKTOOLS_VRAUTO01_BAS_MAIN_H_
#define LINKTOOLS_VRAUTO01_BAS_MAIN_H_

#include <string_view>

#include "linktools/catalog/link_state.h"

namespace vrauto01 {

// The run; answers the exit code (-1 for a refused id).
int Main(linktools::LinkState& s, std::string_view command_line);

}  // namespace vrauto01

#endif  // LINKTOOLS_VRAUTO01_BAS_MAIN_H_
