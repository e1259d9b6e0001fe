#include "linktools/catalog/bas_debug.h"

#include <string>
#include <utility>

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_enviroment.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {

namespace {

// Appends an entry to the log in `folder` (a Windows path ending in "\").
void AppendEntry(LinkState& s, const clsEnviroment* env, const std::string& folder,
                 std::string_view message) {
  // The log is opened once for the run (never through a link in the send folder: a refused open
  // is tried again at the next entry) rather than looked up, opened and closed at every entry,
  // which cost a dozen system calls an entry and several entries a part line.
  if (!s.debug_log) {
    core::Result<winapi::File> log =
        winapi::File::Open(s.root, folder + env->VRAutoMode() + ".log",
                           winapi::File::Mode::kAppend);
    if (!log.ok()) return;
    s.debug_log = std::move(log).value();
  }
  // Its size as it is on disk now: other runs append to the same log.
  core::Result<std::int64_t> size = s.debug_log->Lof();
  if (size.ok() && size.value() > kDebugLogLimit) return;
  const std::string entry = "[ " + env->VRAutoMode() + " : " +
                            text::vb::Format(text::vb::Now(), "yyyy/mm/dd hh:nn:ss") + "]\r\n" +
                            std::string(message) + "\r\n";
  s.debug_log->Write(text::ToSjis(entry)).IgnoreError();
}

}  // namespace

void DebugLog(LinkState& s, std::string_view message) {
  const clsEnviroment* env = s.gobjEnviroment.get();
  if (env == nullptr || !env->DebugMode()) return;
  AppendEntry(s, env, env->SendDir(), message);
}

void FailureLog(LinkState& s, std::string_view message) {
  const clsEnviroment* env = s.gobjEnviroment.get();
  if (env == nullptr) return;
  AppendEntry(s, env, env->SendDir().empty() ? s.root.CurDir() : env->SendDir(), message);
}

void DebugCarInfo(LinkState& s) {
  const clsCarInfo* car = s.gobjCarInfo.get();
  if (car == nullptr) return;
  std::string dump;
  auto heading = [&](std::string_view h) { dump += std::string(h) + "\r\n"; };
  auto line = [&](std::string_view label, std::string_view value) {
    dump += std::string(label) + std::string(value) + "\r\n";
  };
  heading("---CdIndex---");
  line("ModelSeries :", car->ModelSeries);
  line("ModelProductYear :", car->ModelProductYear);
  line("ModelAbolitionYear :", car->ModelAbolitionYear);
  line("CDYM :", car->CDYM);
  line("ElementMax :", std::to_string(car->ElementMax));
  for (int i = 0; i < 8; ++i) line("ElementTitle :", car->ElementTitle[i]);
  heading("---DestCnt---");
  line("Vorn2000_Div :", car->Vorn2000_Div);
  line("ShiftYear :", car->ShiftYear);
  line("ModelCode :", car->ModelCode);
  heading("---VinTable---");
  line("VinType :", car->VinType);
  line("VinNo :", car->VinNo);
  line("VinYear :", car->VinYear);
  line("VinSpec :", car->VinSpec);
  line("TrimColor :", car->TrimColor);
  line("BodyColor :", car->BodyColor);
  line("Position :", car->Position);
  line("AJ_Div :", car->AJ_Div);
  line("NotSearch :", car->NotSearch);
  heading("---VORNOP---");
  line("OPCode :", car->OPCode);
  heading("---Model---");
  line("Model :", car->Model);
  heading("---ChangeCodeTable---");
  line("ChangeVinType :", car->ChangeVinType);
  line("ChangeStartNo :", car->ChangeStartNo);
  line("ChangeEndNo :", car->ChangeEndNo);
  line("ChangeDiv :", car->ChangeDiv);
  line("ChangeCode :", car->ChangeCode);
  line("ChangeYear :", car->ChangeYear);
  heading("---月頭シャシーＮｏテーブル---");
  line("MonthVinType :", car->MonthVinType);
  line("MonthStarNo :", car->MonthStarNo);
  line("MonthEndNo :", car->MonthEndNo);
  line("MonthChange :", car->MonthChange);
  line("MonthProductYear :", car->MonthProductYear);
  line("MonthAbolitionYear :", car->MonthAbolitionYear);
  heading("---現在のドライブ情報---");
  line("DriveBuffer :", car->DriveBuffer);
  line("ExtraBuffer :", car->ExtraBuffer);
  heading("---翻訳時使用年月（採用・廃止）---");
  line("SearchYear :", car->SearchYear);
  line("StartYear :", car->StartYear);
  line("EndYear :", car->EndYear);
  line("DebugDivision :", car->DebugDivision);
  DebugLog(s, dump);
}

}  // namespace linktools
