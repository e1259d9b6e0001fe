// The debug log of the link tools: "VRAuto01.log" or "VRAuto02.log" in the send directory,
// written only while [Condition] VRAutoDebug is "True", and only while the file is not larger
// than 10 MB. Each entry is a header line with the program and the time, then the message.
#ifndef LINKTOOLS_CATALOG_BAS_DEBUG_H_
#define LINKTOOLS_CATALOG_BAS_DEBUG_H_

#include <cstdint>
#include <string_view>

#include "linktools/catalog/link_state.h"

namespace linktools {

// Entries are dropped while the log is larger than this.
inline constexpr std::int64_t kDebugLogLimit = 10485760;

// Appends one entry, in one write, so that entries of runs at the same time never interleave.
void DebugLog(LinkState& s, std::string_view message);
// The same whatever the debug switch: for a settings file that could not be read, which leaves
// the switch unknown. The entry goes to the send directory as far as the settings were read,
// without one to the current directory (the root of the current drive, C:\).
void FailureLog(LinkState& s, std::string_view message);

// Writes the dump of the identified vehicle (gobjCarInfo) as one entry.
void DebugCarInfo(LinkState& s);

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_BAS_DEBUG_H_
