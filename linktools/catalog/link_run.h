// The steps that both link tools take before their part loop: the command line, the settings
// and discs, the request file, the vehicle identification (with the position dialog when the
// user must choose) and the vehicle dump; and the guard that turns a run-time failure into its
// log line and exit code 1.
#ifndef LINKTOOLS_CATALOG_LINK_RUN_H_
#define LINKTOOLS_CATALOG_LINK_RUN_H_

#include <functional>
#include <optional>
#include <string_view>

#include "linktools/catalog/link_state.h"

namespace linktools {

// Exit codes the dealer system reads.
inline constexpr int kExitDone = 0;
inline constexpr int kExitCatalogError = 1;  // also every run-time failure, and no answer written
inline constexpr int kExitDiscError = 2;
inline constexpr int kExitNotFound = 3;
inline constexpr int kExitNoRequest = 4;  // the request file missing or without part lines
inline constexpr int kExitBadId = -1;     // 255 to the parent process

// Which answer file the tool writes.
enum class AnswerKind { kParts, kOperations };

// Runs the common steps of `mode` ("VRAuto01" or "VRAuto02"). An exit code when the run ends
// there; nothing when the part loop is to follow (gobjEnviroment, gobjInterface, gobjCarInfo
// made; the caller has made its own objects in `make_objects`, called with the others).
std::optional<int> StartRun(LinkState& s, std::string_view command_line, std::string_view mode,
                            AnswerKind answer, const std::function<void()>& make_objects);

// Writes the answer file through `write` after the log line "OutPut Result": kExitDone, or,
// when the answer could not be written whole, the reason logged and kExitCatalogError.
int OutputResult(LinkState& s, const std::function<core::Status()>& write);

// Runs `body` and answers its exit code; a failure thrown from inside it is written to the log
// and answers kExitCatalogError.
int GuardedRun(LinkState& s, const std::function<int()>& body);

}  // namespace linktools

#endif  // LINKTOOLS_CATALOG_LINK_RUN_H_
