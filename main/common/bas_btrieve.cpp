/*
 * Looks up single records in the catalogue files through the record manager and turns its statuses
 * into answers and message boxes. A look-up first checks that a manager exists, then LookUp opens
 * the file, reads by equal key and closes it; the record lands in the matching gudt buffer of b.g,
 * where the caller picks it up. Faults are shown with the file's path, mostly through
 * goods_files_reported, the shared list that keeps a file from being told twice until it is
 * cleared. OpenCatalog, ReadCatalog and CloseCatalog use b.g.btr without a test, so it must be set
 * before they are called.
 */
#include "main/common/bas_btrieve.h"

#include <algorithm>

#include "main/common/message_table.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/status.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace common {
namespace {

// The failure a reader traps: the record manager is not there to call.
bool Trapped(Bxmr& b, std::int16_t status) {
  // btr is an owning pointer that may be empty. The look-ups test it here because the open, read
  // and close helpers dereference it directly.
  if (b.g.btr) return false;
  ShowBtrieveError(b, status);
  return true;
}

// One get-equal look-up on `block` into `record`: the open status when the open fails, else
// the read's status (the file closed again).
template <typename Buffer>
std::int16_t LookUp(Bxmr& b, PosBlock& block, std::string_view file, Buffer& record,
                    std::string& key, std::int16_t key_number) {
  const std::int16_t open = OpenCatalog(b, block, file, record.span());
  if (open != 0) return open;
  // Kept in a variable so that the close cannot replace the status of the read.
  const std::int16_t status =
      ReadCatalog(b, recmgr::kOpGetEqual, block, record.span(), key, key_number);
  CloseCatalog(b, block, record.span());
  return status;
}

// The text of the status box of a status of `file_name`.
std::string CatalogErrorText(const Bxmr& b, std::string_view file_name, std::int16_t status) {
  return "BtrieveError\r" + BtrieveStatusText(status) + CatalogFaultLine(b, file_name, status);
}

}  // namespace

std::string BtrieveStatusText(std::int16_t status) {
  switch (status) {
    case 2:
      return "物理的なディスクI/Oエラー";
    case 3:
      return "未オープンエラー";
    case 6:
      return "キーナンバーが不正";
    case 22:
      return "データのバッファレングスが不正";
    case 46:
      return "アクセス不可能";
    case 84:
      return "レコードまたはページがロック中";
    case 85:
      return "ファイルがロック中";
    case 86:
      return "ファイルテーブルフル";
    case 87:
      return "ハンドルテーブルフル";
    case 88:
      return "モードエラー";
    // Statuses without words of their own show their number, among them the missing file: 12 gives
    // "Btrieveエラー  Code= 12", and the line naming the file then tells what is wrong.
    default:
      return "Btrieveエラー  Code= " + std::to_string(status);
  }
}

void ShowBtrieveError(Bxmr& b, std::int16_t status) {
  b.host.MsgBox("BtrieveError\r" + BtrieveStatusText(status), forms::kMbCritical, b.g.gstrTitle);
}

CatalogAnswer AnswerOf(std::int16_t status) {
  switch (status) {
    case recmgr::kStatusOk:
      return CatalogAnswer::kFound;
    case recmgr::kStatusKeyNotFound:
    case recmgr::kStatusEndOfFile:
      return CatalogAnswer::kNotFound;
    default:
      return CatalogAnswer::kFileFault;
  }
}

std::string CatalogFaultLine(const Bxmr& b, std::string_view file_name, std::int16_t status) {
  // The empty text lets CatalogErrorText append the result without a test: a status 4 gives a box
  // of two lines, a status 12 one of three.
  if (!IsFileFault(status)) return std::string();
  const std::string path = CatalogPath(b, file_name);
  return "\r" + (status == recmgr::kStatusFileNotFound ? MissingDiscFile(status, path)
                                                       : DamagedDiscFile(status, path))
                    .message();
}

core::Status CatalogFault(const Bxmr& b, std::string_view file_name, std::int16_t status) {
  // About attaches the full path, which ReportFileFailureOnce later compares to tell one file from
  // another.
  return core::Status::InWords(status, CatalogErrorText(b, file_name, status))
      .About(CatalogPath(b, file_name));
}

void ShowCatalogError(Bxmr& b, std::string_view file_name, std::int16_t status) {
  b.host.MsgBox(CatalogErrorText(b, file_name, status), forms::kMbCritical, b.g.gstrTitle);
}

bool ReportCatalogFault(Bxmr& b, std::string_view file_name, std::int16_t status) {
  if (!IsFileFault(status)) return false;
  ShowCatalogError(b, file_name, status);
  return true;
}

bool ReportCatalogFaultOnce(Bxmr& b, std::string_view file_name, std::int16_t status) {
  // The test comes first, so a status 0, 4 or 9 neither builds a failure nor touches the list of
  // files told.
  return IsFileFault(status) && ReportFileFailureOnce(b, CatalogFault(b, file_name, status));
}

bool ReportFileFailureOnce(Bxmr& b, const core::Status& failure) {
  // Without a file name there is nothing to remember the failure by, so it is left for the caller
  // to show.
  if (failure.ok() || failure.file().empty()) return false;
  std::vector<std::string>& reported = b.g.goods_files_reported;
  // True although no box appears: the caller must still treat the file as failed. GetTkext relies
  // on this to return the fault status on a repeated failure too.
  if (std::find(reported.begin(), reported.end(), failure.file()) != reported.end()) return true;
  reported.push_back(failure.file());
  ShowFailure(b, failure);
  return true;
}

std::string CatalogPath(const Bxmr& b, std::string_view file_name) {
  return b.g.gstrDataDir + "\\" + std::string(file_name);
}

std::int16_t OpenCatalog(Bxmr& b, PosBlock& block, std::string_view file_name,
                         std::span<char> record) {
  b.g.btr->RecreatePosBlock(block);
  const std::string path = CatalogPath(b, file_name);
  // An open carries the file's path in the key argument and the open mode in the key number
  // argument; no key is searched here.
  std::string key = text::ToSjis(path);
  std::int32_t length = 48;
  return b.g.btr->Call(recmgr::kOpOpen, block, record, length, key,
                       static_cast<std::int16_t>(text::vb::Len(path)), recmgr::kModeReadOnly);
}

std::int16_t ReadCatalog(Bxmr& b, std::int16_t operation, PosBlock& block, std::span<char> record,
                         std::string& key, std::int16_t key_number) {
  std::string buffer = text::ToSjis(key);
  std::int32_t length = static_cast<std::int32_t>(record.size());
  const std::int16_t status =
      b.g.btr->Call(operation, block, record, length, buffer,
                    static_cast<std::int16_t>(text::vb::Len(key)), key_number);
  // Done for every status, so the caller's key is overwritten after a failed read as well. A
  // caller that needs its original text must keep a copy.
  key = text::FromSjis(buffer);
  return status;
}

void CloseCatalog(Bxmr& b, PosBlock& block, std::span<char> record) {
  std::string none;
  std::int32_t length = static_cast<std::int32_t>(record.size());
  b.g.btr->Call(recmgr::kOpClose, block, record, length, none, 0, 0);
}

std::int16_t StopRecordManager(Bxmr& b) {
  // With no manager there is nothing to stop, which counts as success.
  if (!b.g.btr) return 0;
  std::string none;
  std::int32_t length = 0;
  return b.g.btr->Call(recmgr::kOpStop, b.g.gbytPosBlock, {}, length, none, 0, 0);
}

void CheckCatalogOncePerTurn(Bxmr& b) {
  if (!b.g.btr || b.app == nullptr) return;
  b.g.btr->SetRevalidation(recmgr::RecordManager::Revalidation::kOncePerTurn);
  // The hook holds b by reference, so b must outlive the hook. BeginCatalogTurn tests btr again at
  // each turn, so the hook does no harm once the manager has been released.
  b.app->SetTurnHook([&b] { BeginCatalogTurn(b); });
}

void BeginCatalogTurn(Bxmr& b) {
  if (b.g.btr) b.g.btr->BeginTurn();
}

std::int16_t GetCrshn(Bxmr& b) {
  // No call has been made yet, so there is no real status to show: the box reads "Btrieveエラー
  // Code= 0".
  if (Trapped(b, 0)) return -1;
  // The two values are joined as they stand, without trimming, padding or a separator.
  std::string key = b.g.gstrMkrCode + b.g.gstrShaName;
  const std::int16_t status = LookUp(b, b.g.gbytPosBlock, "CRSHN.BTR", b.g.gudtCrshn, key, 0);
  ReportCatalogFaultOnce(b, "CRSHN.BTR", status);
  return status;
}

std::int16_t GetShncd(Bxmr& b, std::string& code) {
  if (Trapped(b, 0)) return -1;
  const std::string trimmed = text::vb::Trim(code);
  // " 12 " becomes "120", while "1" and "123" go to the look-up as passed, blanks included. The
  // read then writes its key text back into the same variable.
  if (text::vb::Len(trimmed) == 2) code = trimmed + "0";
  const std::int16_t status = LookUp(b, b.g.gbytPosBlock, "SHNCD.BTR", b.g.gudtShncd, code, 0);
  ReportCatalogFaultOnce(b, "SHNCD.BTR", status);
  return status;
}

std::int16_t GetTkext(Bxmr& b, std::string& code) {
  // Cleared before any return, so the note of an earlier code cannot be taken for this one, even
  // when the manager is absent or the code is blank.
  b.g.gudtTkext.Clear();
  if (Trapped(b, 0)) return -1;
  if (text::vb::Trim(code).empty()) return 0;
  // Uses the second block because a scan may be in progress on the first, and opening on that
  // block would re-create it.
  const std::int16_t status = LookUp(b, b.g.gbytPosBlock2, "TKEXT.BTR", b.g.gudtTkext, code, 0);
  // Covers an absent code and a fault alike, so the texts are blank whatever the failed call put
  // in the buffer.
  if (status != 0) {
    b.g.gudtTkext.Set(recmgr::TkextRecord::kTEXT1, "");
    b.g.gudtTkext.Set(recmgr::TkextRecord::kTEXT2, "");
  }
  // A note that cannot be read is no note: the notes built without it would read as whole.
  return ReportCatalogFaultOnce(b, "TKEXT.BTR", status) ? status : std::int16_t{0};
}

std::int16_t GetPoext(Bxmr& b, std::string& code) {
  if (Trapped(b, 0)) return -1;
  const std::int16_t status = LookUp(b, b.g.gbytPosBlock, "POEXT.BTR", b.g.gudtPoext, code, 0);
  // This return skips the clearing below, so gudtPoext must not be used after a nonzero result.
  if (ReportCatalogFault(b, "POEXT.BTR", status)) return status;
  // Only statuses 0, 4 and 9 get this far. For 4 and 9 the record of an earlier look-up is wiped,
  // so an absent code reads as an empty record.
  if (status != 0) b.g.gudtPoext.Clear();
  return 0;
}

std::int16_t GetPcdnm(Bxmr& b, std::string& code) {
  if (Trapped(b, 0)) return -1;
  // gudtPcdnm is not cleared on a miss and may still hold an earlier part, so read it only after a
  // 0.
  const std::int16_t status = LookUp(b, b.g.gbytPosBlock, "PCDNM.BTR", b.g.gudtPcdnm, code, 1);
  ReportCatalogFaultOnce(b, "PCDNM.BTR", status);
  return status;
}

}  // namespace common
