#include "main/vehicle/bas_wbxmr11.h"

#include <string>
#include <string_view>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/message_table.h"
#include "main/mainscreen/bas_wbxmr01.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/vehicle/fwbxmr11.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"

namespace vehicle {
namespace {

using common::Bxmr;
using recmgr::MkrnmRecord;
using recmgr::RubetRecord;
using Rubet = recmgr::RecordBuffer<RubetRecord>;
using text::vb::Left;
using text::vb::Len;
using text::vb::Right;
using text::vb::RTrim;
using text::vb::Trim;

constexpr std::int16_t kKeyNotFound = 4;
constexpr std::int16_t kEndOfFile = 9;
constexpr char kNoVinEnd[] = "0000000";

std::string AnsiCut(std::string_view text, int bytes) {
  core::Result<std::string> cut = common::AnsiLeft(text, bytes);
  return cut.ok() ? cut.value() : std::string(text);
}

// True when `value` lies in from..to, both inclusive, a bound that `open` calls open.
template <class Open>
bool InRange(const std::string& value, const std::string& from, const std::string& to, Open open) {
  return (open(from) || value >= from) && (open(to) || value <= to);
}

// The candidate row of a fitting record; the first column the row does not take fails it, as a
// vehicle chosen from the row would take that column's value empty into its header.
core::Status SetCandidateColumns(Bxmr& b, workdb::Recordset& rs, const Rubet& r,
                                 std::int32_t recid) {
  const std::string ruibetu = r.Get(RubetRecord::kRUIBETU);
  const std::pair<const char*, workdb::Value> columns[] = {
      {"RECID", workdb::Value(static_cast<std::int64_t>(recid))},
      {"COMMENT", b.g.gstrComment},
      {"RUIBETU", Left(ruibetu, 5) + "-" + Right(ruibetu, 4)},
      {"SHAKATA", r.Get(RubetRecord::kSHAKATA)},
      {"VINCODE", r.Get(RubetRecord::kVINFROM)},
      {"MKRNAME", AnsiCut(b.g.gudtMkrnm.Get(MkrnmRecord::kMKRNAME), 20)},
      {"SHANAME", AnsiCut(r.Get(RubetRecord::kSHANAME), 20)},
      {"SAIYOU", Right(r.Get(RubetRecord::kSAIYOU), 4)},
      {"HAISHI", Right(r.Get(RubetRecord::kHAISHI), 4)},
      {"ENGINE", r.Get(RubetRecord::kENGINE)},
      {"HAIKIR", RTrim(r.Get(RubetRecord::kHAIKIR))},
      {"NENRYO", r.Get(RubetRecord::kNENRYO)},
      {"BODY", r.Get(RubetRecord::kBODY)},
      {"GRADE", r.Get(RubetRecord::kGRADE)},
      {"MISSION", r.Get(RubetRecord::kMISSION)},
      {"SHIFT", r.Get(RubetRecord::kSHIFT)},
      {"DOOR", r.Get(RubetRecord::kDOOR)},
      {"MKRCODE", r.Get(RubetRecord::kMKRCODE)},
      {"CATALOG", r.Get(RubetRecord::kCATALOG)},
      {"KATAREN", r.Get(RubetRecord::kKATAREN)},
  };
  for (const auto& [name, value] : columns) CORE_RETURN_IF_ERROR(rs.SetField(name, value));
  return core::Status::Ok();
}

// The maker name of a record's maker: its code goes into gudtRubet, the key of the look-up. The
// look-up's result: 0, or the makers file at fault (told).
std::int16_t LookUpMaker(Bxmr& b, const Rubet& r) {
  b.g.gudtRubet.Set(RubetRecord::kMKRCODE, r.Get(RubetRecord::kMKRCODE));
  return mainscreen::LoadMakers(b, 1, nullptr);
}

// A text field of the current row; a Null or unreadable field reads as "".
std::string Field(const workdb::Recordset& rs, const char* name) {
  core::Result<std::string> v = rs.Text(name);
  return v.ok() ? v.value() : std::string();
}

// The header values that a choice sets, with the HED_TBL column each comes from.
struct HeaderColumn {
  std::string common::BxmrState::*variable;
  const char* column;
};
constexpr HeaderColumn kHeaderColumns[] = {
    {&common::BxmrState::gstrShakata, "SHAKATA"}, {&common::BxmrState::gstrMkrName, "MKRNAME"},
    {&common::BxmrState::gstrShaName, "SHANAME"}, {&common::BxmrState::gstrEngine, "ENGINE"},
    {&common::BxmrState::gstrSaiyou, "SAIYOU"},   {&common::BxmrState::gstrHaishi, "HAISHI"},
    {&common::BxmrState::gstrHaikir, "HAIKIR"},   {&common::BxmrState::gstrNenryo, "NENRYO"},
    {&common::BxmrState::gstrBody, "BODY"},       {&common::BxmrState::gstrGrade, "GRADE"},
    {&common::BxmrState::gstrMission, "MISSION"}, {&common::BxmrState::gstrShift, "SHIFT"},
    {&common::BxmrState::gstrDoor, "DOOR"},       {&common::BxmrState::gstrMkrCode, "MKRCODE"},
    {&common::BxmrState::gstrCatalog, "CATALOG"}, {&common::BxmrState::gstrKataren, "KATAREN"},
};

// The beginning that two texts share, character by character.
std::string SharedBeginning(const std::string& a, const std::string& b) {
  const std::int32_t n = std::min(Len(a), Len(b));
  std::int32_t i = 0;
  while (i < n && text::vb::Mid(a, i + 1, 1) == text::vb::Mid(b, i + 1, 1)) ++i;
  return Left(a, i);
}

}  // namespace

std::int16_t FitsYearMonth(const Bxmr& b, const Rubet& record) {
  constexpr std::int16_t kFits = 0;
  constexpr std::int16_t kFitsNot = 1;
  const std::string y = Trim(b.g.gstrYearMonth);
  if (!y.empty()) {
    std::string from = Trim(record.Get(RubetRecord::kSAIYOU));
    std::string to = Trim(record.Get(RubetRecord::kHAISHI));
    if (common::AnsiLen(y) == 4) {
      from = AnsiCut(from, 4);
      to = AnsiCut(to, 4);
    } else if (common::AnsiLen(y) != 6) {
      return kFitsNot;
    }
    const auto blank = [](const std::string& bound) { return bound.empty(); };
    return InRange(y, from, to, blank) ? kFits : kFitsNot;
  }
  const std::string v = Trim(b.g.gstrVinCode);
  if (v.empty()) return kFits;
  const std::string from = Trim(record.Get(RubetRecord::kVINFROM));
  const std::string to = Trim(record.Get(RubetRecord::kVINTO));
  if (from.empty() && to.empty()) return kFits;
  const auto open_end = [](const std::string& bound) {
    return bound.empty() || bound == kNoVinEnd;
  };
  // Without an upper end only the lower one counts, even when it is all zeros too.
  if (open_end(to)) return v >= from ? kFits : kFitsNot;
  return InRange(v, from, to, open_end) ? kFits : kFitsNot;
}

std::int16_t LoadVehicleTypes(Bxmr& b) {
  common::BxmrState& g = b.g;
  // A search that ends early leaves no candidates from an earlier vehicle behind.
  g.gintVehicleHits = 0;
  std::int16_t last_status = 0;
  bool refused = false;
  // A write the work database refuses is told once per search, as the vehicle header tables tell
  // it (every write here is of the vehicle: its candidates and the one the fit checks know), and
  // the search offers nothing: a vehicle that exists is not "not found".
  auto step = [&](const core::Status& s) {
    if (s.ok()) return true;
    if (!refused) mainscreen::ShowVehicleNotKept(b, s);
    refused = true;
    return false;
  };
  if (!step(g.gdbWork.Execute("DELETE FROM HED_TBL"))) return -1;
  if (!g.btr) {
    common::ShowBtrieveError(b, 0);
    return -1;
  }
  Rubet read;
  Rubet taken;
  last_status = common::OpenCatalog(b, g.gbytPosBlock, RubetRecord::kFileName, read.span());
  if (last_status != 0) {
    common::ShowCatalogError(b, RubetRecord::kFileName, last_status);
    return -1;
  }
  const std::int16_t kind = g.gintRubetSearchKind;
  common::MainWindow* main = b.screens.main_window();
  const std::string search = main != nullptr ? main->VehicleSearchText(kind) : std::string();
  const std::string typed = Trim(search);
  std::string key = Left(search + std::string(kind == 2 ? 18 : 12, ' '), 18);
  last_status =
      common::ReadCatalog(b, kind == 2 ? recmgr::kOpGetGreaterOrEqual : recmgr::kOpGetEqual,
                          g.gbytPosBlock, read.span(), key, kind);
  const std::int16_t first_status = last_status;
  if (first_status != 0 && first_status != kKeyNotFound && first_status != kEndOfFile) {
    common::CloseCatalog(b, g.gbytPosBlock, read.span());
    common::ShowCatalogError(b, RubetRecord::kFileName, first_status);
    return -1;
  }
  std::int32_t counter = 1;
  // A catalogue file that cannot be read part way (told with its name) leaves no candidates:
  // a list without the models after it would read as whole.
  bool unreadable = false;
  const auto unread = [&](std::string_view file, std::int16_t status) {
    unreadable = true;
    return common::CatalogFault(b, file, status);
  };
  if (first_status == 0) {
    // The candidate rows are stored as one step: a classification with thousands of models is
    // written at once, not row by row, and a write the work database refuses leaves none.
    const core::Status stored = common::WriteInOneTransaction(b, [&]() -> core::Status {
      auto rs = g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
      if (!rs.ok()) return rs.status();
      auto has_key = [&](const Rubet& r) {
        if (kind == 2) return Left(Trim(r.Get(RubetRecord::kSHAKATA)), Len(typed)) == search;
        return Trim(r.Get(RubetRecord::kRUIBETU)) == search;
      };
      while (has_key(read)) {
        if (FitsYearMonth(b, read) == 0) {
          if (const std::int16_t maker = LookUpMaker(b, read); maker != 0) {
            return unread(recmgr::MkrnmRecord::kFileName, maker);
          }
          CORE_RETURN_IF_ERROR(rs.value()->AddNew());
          CORE_RETURN_IF_ERROR(SetCandidateColumns(b, *rs.value(), read, counter));
          CORE_RETURN_IF_ERROR(rs.value()->Update());
          taken = read;
          ++counter;
        }
        // The file is read in key order: the first record without the key ends the search.
        last_status =
            common::ReadCatalog(b, recmgr::kOpGetNext, g.gbytPosBlock, read.span(), key, kind);
        if (last_status != 0) break;
      }
      rs.value()->Close();
      if (common::ReportCatalogFault(b, RubetRecord::kFileName, last_status)) {
        return unread(RubetRecord::kFileName, last_status);
      }
      return core::Status::Ok();
    });
    if (unreadable) {
      common::CloseCatalog(b, g.gbytPosBlock, read.span());
      return -1;
    }
    // None stored, none offered.
    if (!step(stored)) counter = 1;
    g.gintVehicleHits = counter - 1;
    if (g.gintVehicleHits == 1) {
      // A vehicle HED_TBLS refuses is not identified: the header values go back to what they
      // were, so that the Enter that ran the confirm does not open the part entry for its maker.
      const mainscreen::HeaderValues before = mainscreen::TakeHeaderValues(g);
      const bool maker_read = mainscreen::SetHeaderFromRecord(b, taken);
      if (kind == 2) g.gstrVinCode = taken.Get(RubetRecord::kVINFROM);
      if (!maker_read) {
        // The makers file has been named: no vehicle without its maker.
        mainscreen::PutHeaderValues(g, before);
        g.gintVehicleHits = 0;
        refused = true;
      } else if (!step(mainscreen::SaveVehicleToHedTbls(b))) {
        mainscreen::PutHeaderValues(g, before);
      }
      step(g.gdbWork.Execute("DELETE FROM HED_TBL"));
    }
  }
  common::CloseCatalog(b, g.gbytPosBlock, read.span());
  if (refused) return -1;
  return first_status == kKeyNotFound ? 1 : 0;
}

void MoveVehicleRowByKey(Bxmr& b, fWBxmr11& form, int key_code) {
  forms::Recordset& rows = form.Data1->Recordset();
  mainscreen::MoveRowByKey(b, rows, key_code);
  form.txtSelectNo->SetText(b.g.gintCurRow > 0 ? rows.Value("RECID").value_or("") : "");
}

std::int16_t SetVehicleHeader(Bxmr& b, fWBxmr11& form) {
  constexpr std::int16_t kApplied = 0;
  constexpr std::int16_t kRefused = 1;
  const std::string number = form.txtSelectNo->Text();
  auto keep_open = [&] {
    form.txtSelectNo->SetFocus().IgnoreError();
    return kRefused;
  };
  auto refuse = [&](int message) {
    common::ShowMessage(b, message);
    return keep_open();
  };
  if (number == "0") {
    // Taking all models is what the fit checks must know, however "0" was chosen. A list the
    // work database refuses is told and the choice with it: the fit checks do not compare with
    // the rows HED_TBLS kept from the vehicle before.
    if (!CopyHedTblToHedTbls(b)) {
      b.g.gintAllModels = 0;
      return keep_open();
    }
    b.g.gintAllModels = 1;
    return kApplied;
  }
  if (number.empty()) return refuse(kMsgNoNumber);
  if (!text::vb::IsNumeric(number)) return refuse(kMsgNoData);
  auto rs = b.g.gdbWork.OpenRecordset("SELECT * FROM HED_TBL WHERE RECID = ?",
                                      workdb::RecordsetType::kDynaset,
                                      {workdb::Value(text::vb::Val(number))});
  if (!rs.ok() || rs.value()->Eof()) return refuse(kMsgNoData);
  const workdb::Recordset& row = *rs.value();
  common::BxmrState& g = b.g;
  // A column without a value leaves its header value as it was.
  if (auto ruibetu = row.Text("RUIBETU"); ruibetu.ok()) {
    g.gstrRuibetu1 = Left(ruibetu.value(), 5);
    g.gstrRuibetu2 = Right(ruibetu.value(), 4);
  }
  for (const HeaderColumn& c : kHeaderColumns) {
    if (auto v = row.Text(c.column); v.ok()) g.*c.variable = v.value();
  }
  return kApplied;
}

bool CopyHedTblToHedTbls(Bxmr& b) {
  common::BxmrState& g = b.g;
  common::SetHourglass(b, forms::kPointerHourglass).IgnoreError();
  auto from = g.gdbWork.OpenRecordset("HED_TBL", workdb::RecordsetType::kDynaset);
  // HED_TBLS is the list the fit checks compare with: the rows of the vehicle before go only with
  // the candidates stored, in one step, so that a refusal leaves neither a mix of both nor an
  // empty list.
  constexpr const char* kCopied[] = {"RECID",   "COMMENT", "RUIBETU", "SHAKATA", "VINCODE",
                                     "MKRNAME", "SHANAME", "SAIYOU",  "HAISHI",  "ENGINE",
                                     "HAIKIR",  "NENRYO",  "BODY",    "GRADE",   "MISSION",
                                     "SHIFT",   "DOOR",    "MKRCODE", "CATALOG", "KATAREN"};
  const core::Status copied = common::WriteInOneTransaction(b, [&]() -> core::Status {
    if (!from.ok()) return from.status();
    CORE_RETURN_IF_ERROR(g.gdbWork.Execute("DELETE FROM HED_TBLS"));
    auto to = g.gdbWork.OpenRecordset("HED_TBLS", workdb::RecordsetType::kDynaset);
    if (!to.ok()) return to.status();
    for (workdb::Recordset& r = *from.value(); !r.Eof(); r.MoveNext().IgnoreError()) {
      CORE_RETURN_IF_ERROR(to.value()->AddNew());
      for (const char* column : kCopied) {
        if (auto v = r.Fields(column); v.ok()) {
          CORE_RETURN_IF_ERROR(to.value()->SetField(column, v.value()));
        }
      }
      CORE_RETURN_IF_ERROR(to.value()->Update());
    }
    to.value()->Close();
    return core::Status::Ok();
  });
  if (!copied.ok()) {
    common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
    mainscreen::ShowVehicleNotKept(b, copied);
    return false;
  }
  g.gstrRuibetu1.clear();
  g.gstrRuibetu2.clear();
  for (const HeaderColumn& c : kHeaderColumns) {
    if (c.variable != &common::BxmrState::gstrMkrCode) (g.*c.variable).clear();
  }
  if (from.value()->MoveFirst().ok()) {
    bool first = true;
    for (workdb::Recordset& r = *from.value(); !r.Eof(); r.MoveNext().IgnoreError()) {
      const std::string ruibetu = Field(r, "RUIBETU");
      const std::string part1 = Left(ruibetu, 5);
      const std::string part2 = Right(ruibetu, 4);
      if (first) {
        g.gstrRuibetu1 = part1;
        g.gstrRuibetu2 = part2;
      } else {
        if (g.gstrRuibetu1 != part1) g.gstrRuibetu1.clear();
        if (g.gstrRuibetu2 != part2) {
          g.gstrRuibetu1.clear();
          g.gstrRuibetu2.clear();
        }
      }
      for (const HeaderColumn& c : kHeaderColumns) {
        std::string& variable = g.*c.variable;
        const std::string value = Field(r, c.column);
        if (first) {
          variable = value;
        } else if (variable != value) {
          variable = c.variable == &common::BxmrState::gstrShakata
                         ? SharedBeginning(variable, value)
                         : std::string();
        }
      }
      if (Trim(g.gstrVinCode).empty()) g.gstrVinCode.clear();
      first = false;
    }
  }
  from.value()->Close();
  common::SetHourglass(b, forms::kPointerDefault).IgnoreError();
  return true;
}

}  // namespace vehicle
