#include "main/startup/fwbxmr00.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/startup/bas_hto_i.h"
#include "main/startup/work_db.h"
#include "platform/recmgr/recmgr.h"
#include "platform/report/output.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace startup {
namespace {

constexpr char kCr[] = "\r";

// The drive letters A to Z.
constexpr int kDriveLetters = 26;

// A setting read as a number: none when it is not numeric at all (an empty value included).
std::optional<double> AsNumber(std::string_view value) {
  if (!text::vb::IsNumeric(value)) return std::nullopt;
  return text::vb::Val(value);
}

// True for the user classes that count for hand-over: the two given numbers, or no number at
// all.
bool IsOneOfOrNotNumber(std::string_view value, double a, double c) {
  const std::optional<double> v = AsNumber(value);
  return !v || *v == a || *v == c;
}

bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Bytes from..from+n-1 of the Shift-JIS line, as text.
std::string Bytes(std::string_view sjis, std::size_t from, std::size_t n) {
  if (from - 1 >= sjis.size()) return "";
  return text::FromSjis(sjis.substr(from - 1, n));
}

}  // namespace

int DriveKeysToRead(int count) { return std::min(count, kDriveLetters); }

std::string SettingsText(std::string_view file, std::string_view section) {
  return "ファイル:" + std::string(file) + kCr + "セクション:" + std::string(section);
}

void ShowMissingDriveKey(common::Bxmr& b, std::string_view message) {
  if (b.g.drive_key_missing_told) return;
  b.g.drive_key_missing_told = true;
  ShowError(b, 1000, message);
}

bool ShowError(common::Bxmr& b, int code, std::string_view message) {
  const std::string t(message);
  std::string box;
  bool ends = false;
  switch (code) {
    case 1000:
      box = "初期化ファイルが読み込めません" + std::string(kCr) + t;
      break;
    case 1100:
      box = "初期化ファイルに書き込めません";
      ends = true;
      break;
    case 2000:
      box = "車名の該当データが見つかりません．" + std::string(kCr) + "Code=" + t;
      break;
    case 5000:
      box = "Btrieveオープン・エラーです" + std::string(kCr) + "終了します．ErrCode= " + t;
      ends = true;
      break;
    case 5001:
      box = "Btrieveクローズ・エラーです" + std::string(kCr) + "終了します．ErrCode= " + t;
      ends = true;
      break;
    case 5100:
      box = "BtrieveError" + std::string(kCr) + "Code= " + t;
      break;
    case 6000:
      box = "テーブルの削除ができませんでした" + std::string(kCr) + "ErrCode= " + t;
      break;
    default:
      return false;
  }
  b.host.MsgBox(box, forms::kMbCritical, common::kFixedTitle);
  if (ends) b.host.EndProgram();
  return ends;
}

bool ReadSettings(common::Bxmr& b) {
  common::BxmrState& g = b.g;
  g.gstrExtAppIni = "qrvornky.ini";
  g.gstrKeyIni = "qrvornky.ini";

  g.gstrVornDir = common::ReadIni(b, g.gstrKeyIni, "Directory", "VORNDir");
  if (g.gstrVornDir.empty()) ShowError(b, 1000, SettingsText("Qrvorky.ini", "Directory"));

  std::optional<std::string> db_name = PrepareWorkDB(b);
  if (!db_name) return false;
  g.gstrWorkDbName = *db_name;

  g.gstrSendClass = common::ReadIni(b, g.gstrExtAppIni, "ExtApp", "Send_Class");
  if (g.gstrSendClass.empty()) ShowError(b, 1000, SettingsText("qrvornky.ini", "ExtApp"));

  g.gstrSendDir = common::ReadIni(b, g.gstrKeyIni, "Directory", "SendDir");
  if (g.gstrSendDir.empty()) ShowError(b, 1000, SettingsText("qrvornky.ini", "Directory"));

  g.gstrVersion = common::ReadIni(b, g.gstrKeyIni, "Condition", "Version");
  if (g.gstrVersion.empty()) ShowError(b, 1000, SettingsText("qrvornky.ini", "Condition"));

  g.gstrOnline = text::vb::Trim(common::ReadIni(b, g.gstrKeyIni, "Condition", "Online"));
  if (g.gstrOnline.empty()) {
    g.gstrOnline = "DORVALIX";
    common::WriteVornDirIni(b, "Condition", "Online", "DORVALIX");
    const std::string exe = (!g.gstrVornDir.empty() && g.gstrVornDir.back() == '\\')
                                ? g.gstrVornDir + "VORN2ONL.Exe"
                                : g.gstrVornDir + "\\VORN2ONL.Exe";
    common::WriteVornDirIni(b, "Condition", "OnlineExe", exe);
  }

  // A MultiScreen that is no 16-bit number ends the reading here: User_Class stays unread.
  core::Result<std::int16_t> multi =
      text::vb::CInt(common::ReadIni(b, g.gstrKeyIni, "Condition", "MultiScreen"));
  if (!multi.ok()) return true;
  g.gintMultiScreen = multi.value();

  g.gstrUserClass = common::ReadIni(b, g.gstrExtAppIni, "ExtApp", "User_Class");
  return true;
}

std::optional<std::string> GetCDDrive(common::Bxmr& b) {
  const std::string max = common::ReadIni(b, b.g.gstrKeyIni, "CDROM", "Drive_Max");
  if (max.empty()) {
    ShowMissingDriveKey(b, SettingsText("qrvornky.ini", "CDROM"));
    return std::string();
  }
  core::Result<std::int16_t> count = text::vb::CInt(text::vb::Val(max));
  if (!count.ok() || count.value() < 1) return std::string();
  const int drives_to_read = DriveKeysToRead(count.value());

  std::vector<std::string> drives;
  for (int i = 1; i <= drives_to_read; ++i) {
    std::string drive = common::ReadIni(b, b.g.gstrKeyIni, "CDROM", "Drive" + std::to_string(i));
    if (drive.empty()) {
      ShowMissingDriveKey(b, SettingsText("qrvornky.ini", "CDROM"));
    } else if (drive.back() == '\\') {
      drive.pop_back();
    }
    drives.push_back(drive);
  }

  std::optional<std::size_t> chosen;
  std::int64_t newest = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::optional<std::int64_t> time = b.host.FolderTime(drives[i] + "\\BXMR");
    if (!time) continue;
    if (!chosen || *time > newest) {
      chosen = i;
      newest = *time;
    }
  }
  if (!chosen || drives[*chosen].empty()) {
    b.host.MsgBox("ＣＤＲＯＭドライブを確定できません" + std::string(kCr) + "終了します",
                  forms::kMbCritical, common::kFixedTitle);
    return std::nullopt;
  }
  return drives[*chosen];
}

HandOverFields ParseHandOverLine(std::string_view sjis_line) {
  HandOverFields out;
  // A control byte (a DOS end-of-file mark, a stray NUL) is no character the boxes can show or
  // a clerk could type: it counts as a blank, in its place. No byte of a double-byte character
  // lies below 0x40, so none is taken for one.
  std::string cleaned(sjis_line);
  for (char& c : cleaned) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  const std::string line = text::FromSjis(cleaned);
  const std::size_t len = text::vb::Len(line);
  const std::size_t trimmed = text::vb::Len(text::vb::Trim(line));
  const std::string bytes = text::ToSjis(line);
  if (trimmed == 9 || len == 27 || len == 65) {
    const std::string classification = Bytes(bytes, 1, 9);
    if (!AllBlank(classification)) {
      out.ruibetu1 = text::vb::Left(classification, 5);
      out.ruibetu2 = Bytes(bytes, 6, 4);
    } else {
      const std::string code = text::vb::Trim(Bytes(bytes, 10, 18));
      if (!code.empty()) out.car_type_code = code;
    }
  } else if (trimmed == 8 || len == 26 || len == 64) {
    const std::string classification = Bytes(bytes, 1, 8);
    if (!AllBlank(classification)) {
      out.ruibetu1 = text::vb::Left(classification, 5);
      out.ruibetu2 = text::vb::Format(Bytes(bytes, 6, 3), "0000");
    } else {
      const std::string code = text::vb::Trim(Bytes(bytes, 9, 18));
      if (!code.empty()) out.car_type_code = code;
    }
  }
  return out;
}

void RemoveLeftovers(common::Bxmr& b) {
  const common::BxmrState& g = b.g;
  std::vector<std::string> files = {common::LayoutFilePath(b)};
  if (!g.gstrInstallDir.empty()) files.push_back(g.gstrInstallDir + "\\" + g.gstrKeyIni);
  if (!g.gstrSendDir.empty()) {
    std::string send = g.gstrSendDir;
    common::EnsureTrailingBackslash(send);
    // The files of the order hand-off that are written whole and renamed into place.
    for (const char* name : {"tobisaki.dat", "download.vrn", "send2.dat"}) {
      files.push_back(send + name);
    }
  }
  // What prints killed half way left in the printer folder.
  const std::string prints = report::PrinterFolder();
  if (!prints.empty()) files.push_back(prints + "/*.pdf");
  for (const std::string& file : files) b.host.RemoveLeftovers(file);
}

void ReadHandOverInput(common::Bxmr& b, StartupScreens& screens) {
  // The file name is appended directly to the setting, with a separator only when the setting
  // lacks one, so that "C:\SEND" and "C:\SEND\" name the same file.
  std::string path = b.g.gstrSendDir;
  if (path.empty() || path.back() != '\\') path += "\\";
  path += "BEX_IN.DAT";
  if (b.host.Dir(path).empty()) return;
  core::Result<std::string> line = b.host.ReadFirstLine(path);
  if (!line.ok()) return;
  screens.FillVehicleBoxes(ParseHandOverLine(line.value()));
}

StartOutcome Main(common::Bxmr& b, StartupScreens& screens, std::string_view command_line) {
  common::BxmrState& g = b.g;
  // 1. Windows directory.
  g.gstrWinDir = common::GetWindowsDir(b);
  if (g.gstrWinDir.empty()) return StartOutcome::kEnded;

  // 2. Settings; from here this run's work-database copy exists.
  if (!ReadSettings(b)) return StartOutcome::kEnded;

  // 3. Start token.
  const std::optional<double> send_class = SendClassNumber(b);
  if (!send_class || send_class == 1 || send_class == 4) {
    if (command_line.empty() || text::vb::UCase(command_line) != common::kStartToken) {
      return StartOutcome::kEnded;
    }
  }

  // 4. Hand-over mode.
  g.gblnHandOver = false;
  if (IsOneOfOrNotNumber(g.gstrUserClass, 2, 3) &&
      text::vb::UCase(g.gstrVornDir).find("USR\\VORN") != std::string::npos) {
    g.gblnHandOver = true;
  }

  // 5. Single copy.
  // Every copy takes part in the previous-instance test, so that a later copy that may not run
  // beside others sees this one.
  const bool previous = b.host.PreviousInstance();
  if (g.gintMultiScreen == 0 && previous) {
    b.host.MsgBox("ＢＸＭＲＷＩＮが既に起動しています。", forms::kMbExclamation,
                  common::kFixedTitle);
    // The copy this start made goes with it, so that refused starts leave nothing behind.
    CloseWorkDB(b);
    return StartOutcome::kEnded;
  }

  // 6. Start-up window.
  screens.ShowStartupWindow();
  b.host.DoEvents();
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();

  // 7. Catalogue directory.
  std::optional<std::string> drive = GetCDDrive(b);
  if (!drive) return StartOutcome::kEnded;
  g.gstrDataDir = *drive + "\\BXMR";

  // 8. Record-manager probe on the makers file.
  if (!g.btr) {
    common::Host* host = &b.host;
    g.btr = std::make_unique<recmgr::RecordManager>(
        [host](std::string_view path) { return host->HostPath(path); });
  }
  common::CheckCatalogOncePerTurn(b);
  g.btr->RecreatePosBlock(g.gbytPosBlock);
  std::string key = text::ToSjis(g.gstrDataDir + "\\MKRNM.BTR");
  std::int32_t length = 48;
  std::int16_t status =
      g.btr->Call(recmgr::kOpOpen, g.gbytPosBlock, g.gudtMkrnm.span(), length, key,
                  static_cast<std::int16_t>(key.size()), recmgr::kModeReadOnly);
  if (status != 0) {
    // The makers file is named by its Windows path, missing or damaged, as every catalogue
    // look-up names a file at fault.
    b.host.MsgBox("[ファイル・オープン]" + std::string(kCr) +
                      "ＣＤ－ＲＯＭドライブを確認してください" + kCr +
                      "Code= " + std::to_string(status) +
                      common::CatalogFaultLine(b, recmgr::MkrnmRecord::kFileName, status),
                  forms::kMbCritical, common::kFixedTitle);
    std::string none;
    std::int32_t zero = 0;
    g.btr->Call(recmgr::kOpStop, g.gbytPosBlock, g.gudtMkrnm.span(), zero, none, 0, 0);
    return StartOutcome::kEnded;
  }
  status = g.btr->Call(recmgr::kOpClose, g.gbytPosBlock, g.gudtMkrnm.span(), length, key,
                       static_cast<std::int16_t>(key.size()), 0);
  if (status != 0) {
    b.host.MsgBox("[ファイル・クロース]" + std::string(kCr) + "予測できないエラーが発生しました" +
                      kCr + "終了しますCode= " + std::to_string(status),
                  forms::kMbCritical, common::kFixedTitle);
    std::string none;
    std::int32_t zero = 0;
    g.btr->Call(recmgr::kOpStop, g.gbytPosBlock, g.gudtMkrnm.span(), zero, none, 0, 0);
    return StartOutcome::kEnded;
  }

  // 9. Hand-over output emptied.
  const std::string out_path = g.gstrSendDir + "\\BEX_OUT.DAT";
  if (b.host.Dir(out_path) == "BEX_OUT.DAT") b.host.Truncate(out_path).IgnoreError();
  RemoveLeftovers(b);

  // 10. Work database.
  if (!PrepareWorkDbForRun(b)) return StartOutcome::kEnded;

  // 11. Initial values.
  g.gstrTableNames = {"ENTSHO_TBL", "BLV_TBL",  "CHM_TBL",  "BAT_TBL", "SHO_TBL",
                      "SELSHO_TBL", "BLV_TBLS", "BAT_TBLS", ""};
  g.gudtRubet.Set(recmgr::RubetRecord::kSAIYOU, "      ");
  g.gintVehicleHits = 0;
  for (std::string* s :
       {&g.gstrComment, &g.gstrRuibetu1, &g.gstrRuibetu2, &g.gstrShakata, &g.gstrVinCode,
        &g.gstrMkrName, &g.gstrShaName, &g.gstrSaiyou, &g.gstrHaishi, &g.gstrEngine, &g.gstrHaikir,
        &g.gstrNenryo, &g.gstrBody, &g.gstrGrade, &g.gstrMission, &g.gstrShift, &g.gstrDoor,
        &g.gstrYearMonth}) {
    s->clear();
  }
  g.gintCarKeyMode = 0;

  // 12. Main window with its saved layout.
  screens.LoadMainWindow();

  // 13. Hand-over input.
  if (g.gblnHandOver) ReadHandOverInput(b, screens);

  // 14. Show.
  screens.ShowMainWindow();
  screens.UnloadStartupWindow();
  return StartOutcome::kRunning;
}

}  // namespace startup
