/*
 * Takes one request through its part search: StartRun prepares the shared objects, each part line
 * is searched and its result gathered in clsPartsInfo, dialogs settle the open choices, and the
 * gathered results are written last. A disc error returns at once, so the writing is not reached
 * with half the lines done.
 */
#include "linktools/vrauto01/bas_main.h"

#include <string>

#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_interface.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/link_run.h"

namespace vrauto01 {

using namespace linktools;

int Main(LinkState& s, std::string_view command_line) {
  return GuardedRun(s, [&]() -> int {
    std::optional<int> ended = StartRun(s, command_line, "VRAuto01", AnswerKind::kParts, [&] {
      s.gobjPartsInfo = std::make_unique<clsPartsInfo>(s);
    });
    // A value means that the run is to end here with that exit code.
    if (ended) return *ended;

    clsPartsInfo& parts = *s.gobjPartsInfo;
    clsInterface& request = *s.gobjInterface;
    parts.Initialize(s.gobjEnviroment.get(), s.gobjCarInfo.get());
    const std::int32_t last = request.PartCodeMax();
    DebugLog(s, "SearchCatalog/PartCodeMAX : " + std::to_string(last));
    for (std::int32_t i = 0; i <= last; ++i) {
      const std::string code = request.PartCode(i);
      // A line that is not Shift-JIS carries no code the dealer system sent: not found.
      switch (request.PartLineReadable(i) ? parts.SearchCatalog(code) : 0) {
        case -1:
          DebugLog(s, "SearchCatalog : CD Error");
          return kExitDiscError;
        case 0:
          DebugLog(s, "SearchCatalog : Not Found( " + code + " ) ");
          parts.AddResultSpace(code, true);
          break;
        case 1:
          DebugLog(s, "SearchCatalog : Search OK( " + code + " ) ");
          break;
        case 2:
          DebugLog(s, "SearchCatalog : Select QVA051( " + code + " ) ");
          s.dialogs->ShowHitDialog();
          if (s.disc_error) {
            DebugLog(s, "SearchCatalog : CD Error");
            return kExitDiscError;
          }
          break;
        default:
          break;
      }
    }
    // Asked once after the loop, so one dialog serves the alternatives gathered from all the
    // lines.
    if (parts.AltPartNoCount() != 0) {
      DebugLog(s, "Show QVR010 >> QVP010");
      s.dialogs->ShowAlternativeDialog();
      if (s.disc_error) {
        DebugLog(s, "SearchAlternateChain : CD Error");
        return kExitDiscError;
      }
    }
    const int written =
        OutputResult(s, [&] { return request.WritePartData(parts.CatalogResultObject()); });
    if (written != kExitDone) return written;
    DebugLog(s, "----------End VRAuto01----------");
    return kExitDone;
  });
}

}  // namespace vrauto01
