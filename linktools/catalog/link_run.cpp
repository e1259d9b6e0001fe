#include "linktools/catalog/link_run.h"

#include <exception>
#include <string>

#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_enviroment.h"
#include "linktools/catalog/cls_frs.h"
#include "linktools/catalog/cls_interface.h"
#include "linktools/catalog/cls_parts_info.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {

std::optional<int> StartRun(LinkState& s, std::string_view command_line, std::string_view mode,
                            AnswerKind answer, const std::function<void()>& make_objects) {
  const std::string id = text::vb::Trim(command_line);
  if (text::vb::Len(id) != 6 || !IsSafeInterfaceId(id)) return kExitBadId;

  s.gobjEnviroment = std::make_unique<clsEnviroment>(s.root);
  const bool settings_read = s.gobjEnviroment->Initialize() != -2;
  // An answer of an earlier run with this id must never pass for this run's. The id holds no
  // wildcard, so this is the one file of that name. A link in its place goes as well, also one
  // whose target is gone or a folder: the answer is never written through it, and left there it
  // would fail this run's answer.
  const std::string stale = s.gobjEnviroment->SendDir() +
                            (answer == AnswerKind::kParts ? "AP" : "AF") + id + ".DAT";
  winapi::KillFileOrLink(s.root, stale).IgnoreError();
  // What runs of either tool that were killed while writing their answer left beside it.
  for (const char* answers : {"AP*.DAT", "AF*.DAT"}) {
    winapi::RemoveStaleTemporaries(s.root, s.gobjEnviroment->SendDir() + answers,
                                   winapi::TemporaryForm::kDotNumberTmp);
  }
  s.gobjEnviroment->SetVRAutoMode(std::string(mode));
  // A settings file that is there but cannot be read is no machine without a disc: the run
  // fails, and says which file.
  if (!settings_read) {
    FailureLog(s, "Read Ini File : Error( " + s.gobjEnviroment->UnreadableFile() + " )");
    return kExitCatalogError;
  }
  if (!s.gobjEnviroment->CheckCDDrive()) return kExitDone;

  DebugLog(s, "----------Start " + std::string(mode) + "----------");
  s.gobjInterface = std::make_unique<clsInterface>(s);
  s.gobjCarInfo = std::make_unique<clsCarInfo>(s);
  make_objects();

  DebugLog(s, "Read Interface File");
  s.gobjInterface->Initialize(command_line, s.gobjEnviroment.get());
  if (!s.gobjInterface->ReadData()) {
    DebugLog(s, "Read Interface File : Error");
    return kExitNoRequest;
  }
  if (s.gobjInterface->PartCodeMax() < 0) {
    DebugLog(s, "Error PartCode 0");
    return kExitNotFound;
  }

  DebugLog(s, "SearchVinNo");
  // A vehicle line that is not Shift-JIS names no vehicle the dealer system sent.
  const int vin = s.gobjInterface->VinLineReadable()
                      ? s.gobjCarInfo->SearchVinNo(s.gobjEnviroment.get(),
                                                   s.gobjInterface->VinType(),
                                                   s.gobjInterface->VinNo())
                      : 0;
  switch (vin) {
    case -2:
      DebugLog(s, "SearchVinNo : CatalogError or DummyPosition");
      return kExitCatalogError;
    case -1:
      DebugLog(s, "SearchVinNo : CD Error");
      return kExitDiscError;
    case 0:
      DebugLog(s, "SearchVinNo : VinNo Not Found");
      return kExitNotFound;
    case 1:
      DebugLog(s, "SearchVinNo : Search OK");
      break;
    case 2:
      DebugLog(s, "SearchVinNo : Show QVA011");
      s.dialogs->ShowPositionDialog();
      // The dialog could not read the application names or the month changes.
      if (s.disc_error) {
        DebugLog(s, "SearchVinNo : CD Error");
        return kExitDiscError;
      }
      break;
    default:
      break;
  }
  DebugCarInfo(s);
  return std::nullopt;
}

int OutputResult(LinkState& s, const std::function<core::Status()>& write) {
  DebugLog(s, "OutPut Result");
  core::Status written = write();
  if (written.ok()) return kExitDone;
  DebugLog(s, "OutPut Result : Error( " + written.message() + " )");
  return kExitCatalogError;
}

int GuardedRun(LinkState& s, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    DebugLog(s, std::string("Run-time error : ") + e.what());
    return kExitCatalogError;
  } catch (...) {
    DebugLog(s, "Run-time error");
    return kExitCatalogError;
  }
}

}  // namespace linktools
