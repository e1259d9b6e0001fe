/*
 * Looks up vehicles, makers, car names and part codes in the record files and carries a chosen
 * vehicle's header values from a record, through the shared state, into the work database. A
 * search reads into gudtRubet, SetHeaderFromRecord spreads that record over the gstr values and
 * fetches the maker, and the save routines write those values to HED_TBL or HED_TBLS. The look-ups
 * share two position blocks and the buffers in b.g, and each closes the block it opened before it
 * returns. Since later steps read the header values from shared state, a search that fails after
 * setting them puts back a snapshot. The remaining helpers check and convert typed years and
 * chassis numbers and close the vehicle's windows.
 */
#include "main/mainscreen/bas_wbxmr01.h"

#include <array>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "platform/forms/application.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace mainscreen {
namespace {

using common::Bxmr;
using common::BxmrState;
using recmgr::Blv02Record;
using recmgr::KycrnRecord;
using recmgr::MkrnmRecord;
using recmgr::PcdnmRecord;
using recmgr::RubetRecord;
using recmgr::SihanRecord;
using text::vb::Left;
using text::vb::Len;
using text::vb::Mid;
using text::vb::Right;
using text::vb::RTrim;
using text::vb::Trim;

// This status and the next mean that no record was found, not that the file failed; SearchRubet
// and IsVinOutOfRange answer 1 for either.
constexpr std::int16_t kKeyNotFound = 4;
constexpr std::int16_t kEndOfFile = 9;

// The reader's trapped failure: no record manager to call.
bool Trapped(Bxmr& b) {
  // Callers test this before they touch a position block and answer -1 when it is true.
  if (b.g.btr) return false;
  common::ShowBtrieveError(b, 0);
  return true;
}

// Opens `file` on `block`; a file that cannot be opened is reported here.
template <typename Buffer>
bool Open(Bxmr& b, common::PosBlock& block, std::string_view file, Buffer& record) {
  // After false there is nothing to close: callers return at once without CloseCatalog.
  const std::int16_t status = common::OpenCatalog(b, block, file, record.span());
  if (status == 0) return true;
  common::ShowCatalogError(b, file, status);
  return false;
}

// The key is taken by value, so ReadCatalog works on a copy and the caller's padded key can serve
// for the next read as well.
template <typename Buffer>
std::int16_t Read(Bxmr& b, std::int16_t op, common::PosBlock& block, Buffer& record,
                  std::string key, std::int16_t key_number) {
  return common::ReadCatalog(b, op, block, record.span(), key, key_number);
}

// Adds the full width in blanks before cutting, so the result has exactly that width whatever came
// in: "SU" at 22 becomes "SU" and 20 blanks, and an empty text becomes all blanks.
std::string PadCut(std::string_view text, std::size_t width) {
  std::string s(text);
  s += std::string(width, ' ');
  return Left(s, width);
}

// When AnsiLeft fails the text comes back uncut, so the result can then be longer than `bytes`.
std::string AnsiCut(std::string_view text, int bytes) {
  core::Result<std::string> cut = common::AnsiLeft(text, bytes);
  return cut.ok() ? cut.value() : std::string(text);
}

// True for an empty text too, so callers check the length themselves.
bool AllAsciiDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The columns both header rows share, in the order they are written.
void SetSharedColumns(Bxmr& b, workdb::Recordset& rs, std::string_view maker_code) {
  const common::BxmrState& g = b.g;
  // RUIBETU is stored as one text with a hyphen, "12345" and "0001" as "12345-0001". The maker
  // code is a parameter because HED_TBL takes it from gstrMkrCode and HED_TBLS from gudtRubet.
  const std::pair<const char*, std::string> columns[] = {
      {"RUIBETU", g.gstrRuibetu1 + "-" + g.gstrRuibetu2},
      {"SHAKATA", g.gstrShakata},
      {"VINCODE", g.gstrVinCode},
      {"MKRNAME", AnsiCut(g.gstrMkrName, 20)},
      {"SHANAME", g.gstrShaName},
      {"SAIYOU", g.gstrSaiyou},
      {"HAISHI", g.gstrHaishi},
      {"ENGINE", g.gstrEngine},
      {"HAIKIR", g.gstrHaikir},
      {"NENRYO", g.gstrNenryo},
      {"BODY", g.gstrBody},
      {"GRADE", g.gstrGrade},
      {"MISSION", g.gstrMission},
      {"SHIFT", g.gstrShift},
      {"DOOR", g.gstrDoor},
      {"MKRCODE", std::string(maker_code)},
      {"CATALOG", g.gstrCatalog},
      {"KATAREN", g.gstrKataren},
  };
  for (const auto& [name, value] : columns) rs.SetField(name, value).IgnoreError();
}

// The vehicle header values a classification record or a model choice sets (SetHeaderFromRecord,
// SetVehicleHeader and the take-all merge), the chassis number with them.
constexpr std::string BxmrState::*kHeaderValues[] = {
    &BxmrState::gstrRuibetu1, &BxmrState::gstrRuibetu2, &BxmrState::gstrShakata,
    &BxmrState::gstrVinCode,  &BxmrState::gstrMkrName,  &BxmrState::gstrShaName,
    &BxmrState::gstrEngine,   &BxmrState::gstrSaiyou,   &BxmrState::gstrHaishi,
    &BxmrState::gstrHaikir,   &BxmrState::gstrNenryo,   &BxmrState::gstrBody,
    &BxmrState::gstrGrade,    &BxmrState::gstrMission,  &BxmrState::gstrShift,
    &BxmrState::gstrDoor,     &BxmrState::gstrCatalog,  &BxmrState::gstrKataren,
    &BxmrState::gstrMkrCode};
// A header value added to the table above without raising the size of HeaderValues, or the other
// way round, stops the build here instead of being left out of the snapshot.
static_assert(std::size(kHeaderValues) == std::tuple_size_v<HeaderValues>);

}  // namespace

// The snapshot holds only the listed gstr values. The record buffers and gintVehicleHits are
// outside it, so a caller that has to undo those does it separately, as SearchRubet does with the
// hit count.
HeaderValues TakeHeaderValues(const BxmrState& g) {
  HeaderValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = g.*kHeaderValues[i];
  return values;
}

void PutHeaderValues(BxmrState& g, const HeaderValues& values) {
  for (std::size_t i = 0; i < values.size(); ++i) g.*kHeaderValues[i] = values[i];
}

void ShowVehicleNotKept(Bxmr& b, const core::Status& failure) {
  b.host.MsgBox(common::RefusalText("車両情報を保存できませんでした。", failure),
                forms::kMbCritical, b.g.gstrTitle);
}

// Works on block 2, which lets SearchRubet call it through SetHeaderFromRecord while its own file
// is still open on block 1.
std::int16_t LoadMakers(Bxmr& b, std::int16_t mode, forms::ComboBox* maker_box) {
  if (Trapped(b)) return -1;
  auto& rec = b.g.gudtMkrnm;
  if (const std::int16_t open =
          common::OpenCatalog(b, b.g.gbytPosBlock2, MkrnmRecord::kFileName, rec.span());
      open != 0) {
    common::ShowCatalogError(b, MkrnmRecord::kFileName, open);
    // SetHeaderFromRecord copies the maker name from this buffer even after a failure, so an
    // earlier maker must not remain in it.
    rec.Clear();
    return open;
  }
  b.host.DoEvents();
  std::int16_t status = 0;
  if (mode == 0) {
    // The list is given whole or not at all: a read that fails part way tells the file.
    std::vector<std::string> entries;
    // The loop runs until a read gives a non-zero status. Running out of records is its normal
    // end, and IsFileFault tells that apart from a file that failed.
    status = Read(b, recmgr::kOpGetFirst, b.g.gbytPosBlock2, rec, "  ", 0);
    while (status == 0) {
      // The name is measured in Shift-JIS bytes, where a kanji takes two, so 20 bytes hold at most
      // ten kanji.
      const std::string name = text::FromSjis(text::FitSjis(rec.Get(MkrnmRecord::kMKRNAME), 20));
      entries.push_back(name + std::string(15, ' ') + rec.Get(MkrnmRecord::kMKRCODE));
      status = Read(b, recmgr::kOpGetNext, b.g.gbytPosBlock2, rec, "  ", 0);
    }
    if (maker_box != nullptr && !common::IsFileFault(status)) {
      for (const std::string& entry : entries) maker_box->AddItem(entry).IgnoreError();
    }
  } else {
    // The key comes from gudtRubet, so the caller must have put the wanted MKRCODE there first.
    status = Read(b, recmgr::kOpGetEqual, b.g.gbytPosBlock2, rec,
                  b.g.gudtRubet.Get(RubetRecord::kMKRCODE), 1);
    // An absent maker is not a fault: the buffer is blanked, the method still answers 0 and the
    // vehicle simply gets no maker name.
    if (status != 0) rec.Clear();
  }
  common::CloseCatalog(b, b.g.gbytPosBlock2, rec.span());
  return common::ReportCatalogFault(b, MkrnmRecord::kFileName, status) ? status : std::int16_t{0};
}

std::int16_t LoadCarNames(Bxmr& b, forms::ComboBox& list, std::string& maker_code) {
  if (Trapped(b)) return -1;
  auto& rec = b.g.gudtKycrn;
  if (!Open(b, b.g.gbytPosBlock, KycrnRecord::kFileName, rec)) return -1;
  b.host.DoEvents();
  const std::string maker = RTrim(maker_code);
  // The key is the 2-character maker code with 20 blanks in place of the car name. Blanks sort
  // before names, so the read lands on the maker's first car, or on a later maker when this one
  // has none; the loop below then adds nothing and the answer is 0.
  std::int16_t status =
      Read(b, recmgr::kOpGetGreaterOrEqual, b.g.gbytPosBlock, rec, PadCut(maker, 22), 0);
  if (status != 0) {
    common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
    common::ReportCatalogFault(b, KycrnRecord::kFileName, status);
    return status == kEndOfFile ? 1 : -1;
  }
  // The names are given whole or not at all: a read that fails part way tells the file.
  std::vector<std::string> names;
  while (status == 0 && RTrim(rec.Get(KycrnRecord::kMKRCODE)) == maker) {
    names.push_back(rec.Get(KycrnRecord::kSHANAME));
    status = Read(b, recmgr::kOpGetNext, b.g.gbytPosBlock, rec, PadCut(maker, 22), 0);
  }
  common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
  // Leaving the loop at another maker or at the end of the file is normal; only a real fault stops
  // the names from reaching the list.
  if (common::ReportCatalogFault(b, KycrnRecord::kFileName, status)) return -1;
  for (const std::string& name : names) list.AddItem(name).IgnoreError();
  return 0;
}

std::int16_t LoadDisplacements(Bxmr& b, forms::ComboBox& capa_box, std::string& maker_code,
                               std::string& car_name) {
  if (Trapped(b)) return -1;
  auto& rec = b.g.gudtKycrn;
  if (!Open(b, b.g.gbytPosBlock, KycrnRecord::kFileName, rec)) return -1;
  const std::string name = PadCut(car_name, 20);
  const std::int16_t status =
      Read(b, recmgr::kOpGetGreaterOrEqual, b.g.gbytPosBlock, rec, maker_code + name, 0);
  if (common::IsFileFault(status)) {
    common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
    common::ShowCatalogError(b, KycrnRecord::kFileName, status);
    return -1;
  }
  // Stays 1 unless the record read proves to be the car asked for.
  std::int16_t result = 1;
  // Greater-or-equal can land on a different car, so maker and name are both compared. The name is
  // first refitted to 20 Shift-JIS bytes, since PadCut counts characters: ten kanji and ten blanks
  // are 20 characters but 30 bytes.
  if (status == 0 && rec.Get(KycrnRecord::kMKRCODE) == maker_code &&
      rec.Get(KycrnRecord::kSHANAME) == text::FromSjis(text::FitSjis(name, 20))) {
    capa_box.Clear();
    capa_box.AddItem("").IgnoreError();
    int count = static_cast<int>(text::vb::Val(rec.Get(KycrnRecord::kCOUNT)));
    // The count comes from the file, so it is held to the number of displacement fields the record
    // has; a larger one would index past them.
    if (count > static_cast<int>(KycrnRecord::kMaxDisplacements)) {
      count = KycrnRecord::kMaxDisplacements;
    }
    for (int i = 0; i < count; ++i) {
      capa_box.AddItem(Trim(rec.Get(KycrnRecord::kHAIKIR, i))).IgnoreError();
    }
    result = 0;
  }
  common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
  return result;
}

std::int16_t SearchRubet(Bxmr& b, std::int16_t kind, std::string& key, std::int16_t& multiple) {
  // `kind` is also the key number given to each read below: 0 for the classification number, 2 for
  // the type code.
  b.g.gintRubetSearchKind = kind;
  multiple = 0;
  if (Trapped(b)) return -1;
  recmgr::RecordBuffer<RubetRecord> first;
  recmgr::RecordBuffer<RubetRecord> second;
  if (!Open(b, b.g.gbytPosBlock, RubetRecord::kFileName, first)) return -1;
  const std::string padded = PadCut(key, 18);
  auto close = [&] { common::CloseCatalog(b, b.g.gbytPosBlock, first.span()); };
  // A type code may be typed in part, so its search starts at the first record not below it; a
  // classification number must match in full.
  const std::int16_t op = kind == 2 ? recmgr::kOpGetGreaterOrEqual : recmgr::kOpGetEqual;
  const std::int16_t status = Read(b, op, b.g.gbytPosBlock, first, padded, kind);
  if (status != 0) {
    close();
    if (status == kKeyNotFound || status == kEndOfFile) return 1;
    common::ShowCatalogError(b, RubetRecord::kFileName, status);
    return -1;
  }
  // Set before the second read, so a caller told of several matches finds the first one here. For
  // a type code this happens before the prefix is checked, so after an answer of 1 the buffer
  // holds no match.
  b.g.gudtRubet = first;
  // A get next that finds no record (the first match is the file's last) leaves a single match;
  // one that cannot read the file cannot tell one match from several.
  const std::int16_t next = Read(b, recmgr::kOpGetNext, b.g.gbytPosBlock, second, padded, kind);
  if (common::IsFileFault(next)) {
    close();
    common::ShowCatalogError(b, RubetRecord::kFileName, next);
    return -1;
  }
  if (kind == 2) {
    // Compared without blanks, so a typed "ABC" matches "ABC-1" but not "ABD". A blank key matches
    // whichever record comes first.
    const std::string typed = Trim(key);
    auto begins = [&](const recmgr::RecordBuffer<RubetRecord>& r) {
      return Left(Trim(r.Get(RubetRecord::kSHAKATA)), Len(typed)) == typed;
    };
    if (!begins(first)) {
      close();
      return 1;
    }
    if (next == 0 && begins(second)) {
      multiple = 1;
      close();
      return 0;
    }
    b.g.gintVehicleHits = 1;
    b.g.gudtRubet = first;
    // Taken before ShowMakerAndCarName, which overwrites the header values even when the makers
    // file cannot be read.
    const HeaderValues before = TakeHeaderValues(b.g);
    const bool maker_read = ShowMakerAndCarName(b);
    close();
    if (!maker_read) {
      // The makers file has been named: no vehicle without its maker.
      PutHeaderValues(b.g, before);
      b.g.gintVehicleHits = 0;
      return -1;
    }
    return 0;
  }
  // Get next returns the following record whatever its number, so it counts as a second match only
  // when the trimmed numbers are equal. Several matches leave the header values untouched.
  if (next == 0 && Trim(second.Get(RubetRecord::kRUIBETU)) == Trim(key)) {
    multiple = 1;
    close();
    return 0;
  }
  b.g.gudtRubet = first;
  // HED_TBLS is the vehicle the fit checks of the other goods know: one the work database
  // refuses to store is told and not identified. The header values go back to what they were, so
  // that neither the confirm nor the Enter that ran it opens the part entry for its maker.
  const HeaderValues before = TakeHeaderValues(b.g);
  if (!SetHeaderFromRecord(b, first)) {
    close();
    PutHeaderValues(b.g, before);
    return -1;
  }
  // SetHeaderFromRecord does not touch the chassis number, so without this the previous vehicle's
  // number would be stored with the new one.
  b.g.gstrVinCode = "";
  const core::Status stored = SaveVehicleToHedTbls(b);
  close();
  if (!stored.ok()) {
    PutHeaderValues(b.g, before);
    ShowVehicleNotKept(b, stored);
    return kVehicleNotStored;
  }
  return 0;
}

std::int16_t IsVinOutOfRange(Bxmr& b, std::string& vin) {
  if (Trapped(b)) return -1;
  // The read goes into the shared gudtRubet and replaces the classification record held there.
  auto& rec = b.g.gudtRubet;
  if (!Open(b, b.g.gbytPosBlock, RubetRecord::kFileName, rec)) return -1;
  const std::string key = PadCut(vin, 7);
  // With a range of 0100000 to 0199999, both 0150000 and 0050000 find this record by its upper
  // end. The first is not below VINFROM and gives 0, the second is below it and gives 1. The
  // comparison is on text, so the number must already be zero-padded, as PaddedVin does.
  const std::int16_t status = Read(b, recmgr::kOpGetGreaterOrEqual, b.g.gbytPosBlock, rec, key, 11);
  common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
  if (status == kKeyNotFound || status == kEndOfFile) return 1;
  if (status != 0) {
    common::ShowCatalogError(b, RubetRecord::kFileName, status);
    return -1;
  }
  // The record's range ends at or above the number; it holds it unless it starts above it.
  return key < rec.Get(RubetRecord::kVINFROM) ? 1 : 0;
}

std::int16_t FindPartCode(Bxmr& b, std::string& part_code) {
  if (Trapped(b)) return -1;
  auto& rec = b.g.gudtPcdnm;
  // Asked at every code typed: a file at fault is told once, not at every code, and no code
  // reads as not registered meanwhile.
  if (const std::int16_t open =
          common::OpenCatalog(b, b.g.gbytPosBlock, PcdnmRecord::kFileName, rec.span());
      open != 0) {
    common::ReportCatalogFaultOnce(b, PcdnmRecord::kFileName, open);
    return -1;
  }
  // The code is padded to the key's 7 characters and must match exactly, so the beginning of a
  // longer code is not found.
  const std::int16_t status =
      Read(b, recmgr::kOpGetEqual, b.g.gbytPosBlock, rec, PadCut(part_code, 7), 1);
  common::CloseCatalog(b, b.g.gbytPosBlock, rec.span());
  if (common::ReportCatalogFaultOnce(b, PcdnmRecord::kFileName, status)) return -1;
  return status == 0 ? 0 : 1;
}

bool SetHeaderFromRecord(Bxmr& b, const recmgr::RecordBuffer<RubetRecord>& r) {
  common::BxmrState& g = b.g;
  // The maker look-up reads its key from gudtRubet.
  g.gudtRubet.Set(RubetRecord::kMKRCODE, r.Get(RubetRecord::kMKRCODE));
  const std::string ruibetu = r.Get(RubetRecord::kRUIBETU);
  // A field of "123450001" gives "12345" here and "0001" below.
  g.gstrRuibetu1 = Left(ruibetu, 5);
  // The second part is the field's characters 6 to 9, never fewer.
  g.gstrRuibetu2 = Mid(ruibetu, 6, 4);
  g.gstrShakata = r.Get(RubetRecord::kSHAKATA);
  // A failure is remembered, not returned at once: the remaining values are still filled in, so a
  // caller that gets false must restore its own snapshot.
  const bool maker_read = LoadMakers(b, 1, nullptr) == 0;
  g.gstrMkrName = AnsiCut(g.gudtMkrnm.Get(MkrnmRecord::kMKRNAME), 20);
  g.gstrShaName = AnsiCut(r.Get(RubetRecord::kSHANAME), 20);
  g.gstrEngine = r.Get(RubetRecord::kENGINE);
  // Keeps the last four characters, so a value of "199804" would become "9804"; HAISHI is cut the
  // same way.
  g.gstrSaiyou = Right(r.Get(RubetRecord::kSAIYOU), 4);
  g.gstrHaishi = Right(r.Get(RubetRecord::kHAISHI), 4);
  g.gstrHaikir = r.Get(RubetRecord::kHAIKIR);
  g.gstrNenryo = r.Get(RubetRecord::kNENRYO);
  g.gstrBody = r.Get(RubetRecord::kBODY);
  g.gstrGrade = r.Get(RubetRecord::kGRADE);
  g.gstrMission = r.Get(RubetRecord::kMISSION);
  g.gstrShift = r.Get(RubetRecord::kSHIFT);
  g.gstrDoor = r.Get(RubetRecord::kDOOR);
  g.gstrCatalog = r.Get(RubetRecord::kCATALOG);
  g.gstrKataren = r.Get(RubetRecord::kKATAREN);
  g.gstrMkrCode = g.gudtRubet.Get(RubetRecord::kMKRCODE);
  return maker_read;
}

bool ShowMakerAndCarName(Bxmr& b) {
  const bool maker_read = SetHeaderFromRecord(b, b.g.gudtRubet);
  // The record's lowest chassis number stands in as the vehicle's number; SearchRubet blanks it
  // instead when it searches by classification number.
  b.g.gstrVinCode = b.g.gudtRubet.Get(RubetRecord::kVINFROM);
  return maker_read;
}

core::Status WriteVehicleHeader(Bxmr& b, std::int16_t mode, std::int16_t record_id) {
  if (mode != 0) return core::Status();
  auto rs = b.g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  workdb::Recordset& r = *rs.value();
  CORE_RETURN_IF_ERROR(r.AddNew());
  r.SetField("RECID", record_id).IgnoreError();
  r.SetField("COMMENT", b.g.gstrComment).IgnoreError();
  SetSharedColumns(b, r, b.g.gstrMkrCode);
  // The status is kept so that the recordset is closed before a refused row is reported.
  const core::Status stored = r.Update();
  r.Close();
  return stored;
}

core::Status SaveVehicleHeader(Bxmr& b, std::string_view comment) {
  // Set outside the transaction, so the new comment stays in the shared state even when the row is
  // refused.
  b.g.gstrComment = std::string(comment);
  // The old row goes only with the new one written: a disk that refuses the row keeps the
  // header the estimate had.
  return common::WriteInOneTransaction(b, [&] {
    CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute("DELETE FROM HED_TBL"));
    return WriteVehicleHeader(b, 0, 0);
  });
}

bool SaveVehicleHeaderOrTell(Bxmr& b, std::string_view comment) {
  const core::Status saved = SaveVehicleHeader(b, comment);
  if (!saved.ok()) ShowVehicleNotKept(b, saved);
  return saved.ok();
}

core::Status SaveVehicleToHedTbls(Bxmr& b) {
  // Emptied first, so the table holds one vehicle at most after the new row is added.
  CORE_RETURN_IF_ERROR(b.g.gdbWork.Execute("DELETE FROM HED_TBLS"));
  auto rs = b.g.gdbWork.OpenRecordset("HED_TBLS", workdb::RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  workdb::Recordset& r = *rs.value();
  CORE_RETURN_IF_ERROR(r.AddNew());
  CORE_RETURN_IF_ERROR(r.SetField("RECID", 1));
  // MKRCODE comes from gudtRubet, so the vehicle's record must still be there when this is called.
  SetSharedColumns(b, r, b.g.gudtRubet.Get(RubetRecord::kMKRCODE));
  const core::Status s = r.Update();
  r.Close();
  return s;
}

bool IsYearText(std::string_view text) {
  return (text.size() == 2 || text.size() == 4) && AllAsciiDigits(text);
}

bool IsBadYearMonth(const std::string& text) {
  const std::string t = Trim(text);
  if (t.size() != 4 || !AllAsciiDigits(t)) return true;
  // stoi cannot throw here, as both characters are known to be digits. "9812" passes; "9800" and
  // "9813" are bad.
  const int month = std::stoi(t.substr(2, 2));
  return month < 1 || month > 12;
}

bool IsYearMonthEntry(std::string_view text) {
  // Two digits are a bare year, four need a valid month, and any other length is refused.
  return Len(text) == 2 ? IsYearText(text) : Len(text) == 4 && !IsBadYearMonth(std::string(text));
}

std::string YearMonthOf(std::string_view text) {
  const std::string first = std::string(text.substr(0, 2));
  // Years 00 to 49 fall in the 2000s and the rest in the 1900s: "4912" gives "204912", "5001"
  // gives "195001" and "98" gives "1998". The digits are not checked here.
  return (first >= "00" && first < "50" ? "20" : "19") + std::string(text);
}

// "1234" gives "0001234", while "12345678" loses its first digit and gives "2345678".
std::string PaddedVin(std::string_view text) { return Right("0000000" + std::string(text), 7); }

void SaveYearAndVin(Bxmr& b) {
  auto rs = b.g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
  if (rs.ok()) {
    workdb::Recordset& r = *rs.value();
    // With no header row there is nothing to edit, and the values stay in the shared state only.
    if (!r.Eof() && r.MoveFirst().ok() && r.Edit().ok()) {
      r.SetField("PYYMM", b.g.gstrYearMonth).IgnoreError();
      r.SetField("VINCODE", b.g.gstrVinCode).IgnoreError();
      r.Update().IgnoreError();
    }
    r.Close();
  }
  b.host.DoEvents();
}

bool IsVinMaker(std::string_view maker_code) {
  return maker_code == "SU" || maker_code == "HN" || maker_code == "MA";
}

void UpperCaseKey(forms::TextBox& box, int& key_ascii) {
  const std::string upper = text::vb::UCase(box.Text());
  // The text is set only when it differs, so a box already in upper case is not rewritten at each
  // key.
  if (upper != box.Text()) {
    const int caret = box.SelStart();
    box.SetText(upper);
    box.SetSelStart(caret);
  }
  if (key_ascii >= 'a' && key_ascii <= 'z') key_ascii -= 'a' - 'A';
}

void ConvertEraYear(Bxmr& b, forms::TextBox& box) {
  const std::string t = Trim(box.Text());
  // Anything but a letter and two more characters is left alone, so a western year passes through
  // unchanged.
  if (Len(t) != 3 || (t[0] >= '0' && t[0] <= '9')) return;
  const int v = static_cast<int>(text::vb::Val(Right(t, 2)));
  if (t[0] == 'S' && v <= 64) {
    // "S45" gives 70 and "S64" gives 89.
    box.SetText(std::to_string(v + 25));
  } else if (t[0] == 'H') {
    // "H10" gives 98. "H12" gives 100, of which the last two digits, "00", are kept.
    box.SetText(Right(std::to_string(v + 88), 2));
  } else {
    common::ShowMessage(b, 1);
    box.SetFocus().IgnoreError();
    return;
  }
  box.SetSelStart(static_cast<int>(Len(box.Text())));
}

void UnloadSubForms(Bxmr& b) {
  for (const char* name : {"fWBxmr02", "fWBxmr03", "fWBxmr04", "fWBxmr05", "fWBxmr06", "fWBxmr07",
                           "fWBxmr08", "fWBxmr11", "fWBxmr12", "fWBxmr13", "fWBxmr20"}) {
    b.screens.Unload(name);
  }
  // The illustration index shows the vehicle's pages and holds the picks made for its estimate:
  // left open, its 翻訳 would put one customer's picks into the next customer's estimate.
  b.screens.Unload("fWBxmr30");
  // The alternative-part search ends with the estimate it was for: its screens close without
  // writing their choice and without opening each other again.
  b.g.alt_screens_dropped = true;
  // The flag must be set before these two unloads and cleared after them, or later searches would
  // also close without writing their choice.
  b.screens.Unload("fWBxmr15");
  b.screens.Unload("fWBxmr14");
  b.g.alt_screens_dropped = false;
  b.g.gintSetFormOpen = 0;
  // Emptied so that the next estimate does not start from this one's search.
  b.g.alt_search = {};
}

}  // namespace mainscreen
