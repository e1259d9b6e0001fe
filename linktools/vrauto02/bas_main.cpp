#include "linktools/vrauto02/bas_main.h"

#include <string>

#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_frs.h"
#include "linktools/catalog/cls_interface.h"
#include "linktools/catalog/cls_parts_info.h"
#include "linktools/catalog/link_run.h"
#include "platform/text/vb.h"

namespace vrauto02 {

using namespace linktools;

namespace {

bool SamePartNo(std::string_view a, std::string_view b) {
  return text::vb::UCase(text::vb::Trim(a)) == text::vb::UCase(text::vb::Trim(b));
}

// Whether a hit as AddCatalogObject filed it confirms `part_no`: its own number, or for a hit
// superseded without condition the end of its chain, and nothing when the chain could not be
// followed there.
bool Confirms(const clsCatalog& hit, std::string_view part_no) {
  if (hit.AlternateType == "2" && !hit.PartNoReplace) return false;
  return SamePartNo(hit.PartNo, part_no);
}

}  // namespace

PartCheck CheckPartCode(LinkState& s, std::string_view strPartCode, std::string_view strPartNo) {
  clsPartsInfo parts(s);
  parts.Initialize(s.gobjEnviroment.get(), s.gobjCarInfo.get());
  switch (parts.SearchCatalog(strPartCode)) {
    case -1:
      return PartCheck::kDiscError;
    case 1: {
      CatalogCollection& filed =
          parts.AltPartNoCount() != 0 ? parts.AltPartNoObject() : parts.CatalogResultObject();
      if (filed.empty() || !Confirms(*filed.front(), strPartNo)) return PartCheck::kWrong;
      return PartCheck::kRight;
    }
    case 2:
      // Each hit is filed as the search files a single one, so that a hit superseded without
      // condition stands for the end of its chain here too.
      for (const auto& hit : parts.CatalogSelectObject()) {
        if (!parts.AddCatalogObject(hit)) return PartCheck::kDiscError;
        if (Confirms(*hit, strPartNo)) return PartCheck::kRight;
      }
      return PartCheck::kWrong;
    default:
      return PartCheck::kWrong;
  }
}

int Main(LinkState& s, std::string_view command_line) {
  return GuardedRun(s, [&]() -> int {
    std::optional<int> ended =
        StartRun(s, command_line, "VRAuto02", AnswerKind::kOperations, [] {});
    if (ended) return *ended;

    clsInterface& request = *s.gobjInterface;
    s.gobjFRS = std::make_unique<clsFRS>(s);
    clsFRS& frs = *s.gobjFRS;
    frs.Initialize(s.gobjEnviroment.get(), s.gobjCarInfo.get());
    const std::int32_t last = request.PartCodeMax();
    DebugLog(s, "SearchFRS/PartCodeMAX : " + std::to_string(last));
    for (std::int32_t i = 0; i <= last; ++i) {
      const std::string code = request.PartCode(i);
      // A line that is not Shift-JIS carries no code the dealer system sent: not found.
      const PartCheck check = request.PartLineReadable(i)
                                  ? CheckPartCode(s, code, request.PartNo(i))
                                  : PartCheck::kWrong;
      if (check == PartCheck::kDiscError) {
        DebugLog(s, "SearchCatalog : CD Error");
        return kExitDiscError;
      }
      if (check == PartCheck::kRight) {
        switch (frs.SearchFRS(code)) {
          case -1:
            DebugLog(s, "SearchFRS : CD Error");
            return kExitDiscError;
          case 0:
            DebugLog(s, "SearchFRS : Not Found");
            break;
          case 1:
            DebugLog(s, "SearchFRS : Search OK");
            break;
          default:
            s.dialogs->ShowOperationDialog(code);
            break;
        }
      } else {
        DebugLog(s, "SearchFRS : " + std::string(kCheckErrorName));
        auto placeholder = std::make_shared<clsOperationAB>();
        placeholder->PartCode = code;
        placeholder->Guarantee = "ZZZZZ";
        placeholder->OperationName = std::string(kCheckErrorName);
        frs.AddResultObject(std::move(placeholder));
      }
    }
    const int written =
        OutputResult(s, [&] { return request.WriteFRSData(frs.FRSResultObject()); });
    if (written != kExitDone) return written;
    DebugLog(s, "----------End VRAuto02----------");
    return kExitDone;
  });
}

}  // namespace vrauto02
