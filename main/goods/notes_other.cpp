// The notes of other goods: the records of SYOTB.BTR that belong to the line and fit the vehicle.
#include <string>
#include <vector>

#include "main/common/bas_btrieve.h"
#include "main/common/bas_common.h"
#include "main/common/goods_number.h"
#include "main/goods/candidate_lookups.h"
#include "main/goods/goods_records.h"
#include "main/goods/notes.h"
#include "main/goods/notes_text.h"
#include "main/goods/other_goods.h"
#include "platform/recmgr/recmgr.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"

namespace goods {
namespace {

using common::Bxmr;
using recmgr::SyotbRecord;
using workdb::Recordset;
using workdb::RecordsetType;
using workdb::Value;
namespace vb = text::vb;

bool ByChassisNumber(const Bxmr& b) {
  const std::string& m = b.g.gstrMkrCode;
  return m == "HN" || m == "SU" || m == "MA";
}

std::string Chassis(const std::string& vin) { return vin == "0000000" ? std::string(7, ' ') : vin; }

// The chassis-range columns as the row adder writes them.
std::string From(const Bxmr& b) {
  const auto& r = b.g.gudtSyotb;
  return ByChassisNumber(b) ? Chassis(r.Get(SyotbRecord::kVINFROM))
                            : vb::Right(r.Get(SyotbRecord::kSAIYO), 4);
}
std::string To(const Bxmr& b) {
  const auto& r = b.g.gudtSyotb;
  return ByChassisNumber(b) ? Chassis(r.Get(SyotbRecord::kVINTO))
                            : vb::Right(r.Get(SyotbRecord::kHAISHI), 4);
}

// A record belongs to the line when it carries the line's part code (padded to the key's width,
// as the resolver selects the line's records) and its goods number: equal numbers, or, for a
// text of half-width katakana, such a text on both sides.
bool Belongs(const Bxmr& b, const std::string& parts_no, const std::string& catalogue_no) {
  const auto& r = b.g.gudtSyotb;
  if (!IsLineRecord(r.Raw(SyotbRecord::kPARTSNO), parts_no)) return false;
  const std::string no = r.Get(SyotbRecord::kBXMRBNO);
  const bool kana_record = common::ClassifyBxmrNo(no) != 0;
  const bool kana_line = common::ClassifyBxmrNo(catalogue_no) != 0;
  if (!kana_record && !kana_line) return no == catalogue_no;
  return kana_record && kana_line;
}

std::string Field(const Recordset& rs, const char* name) {
  return rs.Fields(name).value_or(Value()).ToDisplay();
}

std::string Block(const Bxmr& b, const Recordset& rs) {
  const bool chassis = ByChassisNumber(b);
  const std::string first_label = chassis ? "車 体 番 号 ：" : "採 廃 年 月 ：";
  std::string out;
  const std::string from = Field(rs, "SAIYOU"), to = Field(rs, "HAISHI");
  if (vb::Trim(from).empty()) {
    out += first_label + kCrLf;
  } else if (chassis) {
    out += first_label + from + "-" + to + kCrLf;
  } else {
    out += first_label + vb::Right(vb::Trim(from), 4) + "-" + vb::Right(vb::Trim(to), 4) + kCrLf;
  }
  const std::string fuel = Field(rs, "NENRYO");
  out += "燃　　　料  ：" + (fuel == " " ? std::string() : fuel) + kCrLf;
  // A record without a displacement has a column of blanks as wide as the catalogue's field:
  // the label stands alone, never "cc" without a number.
  const std::string size = vb::Trim(Field(rs, "HAIKIR"));
  out += "排　気　量　：" + (size.empty() ? std::string() : size + "cc") + kCrLf;
  out += TokkiLine("純 正 部 番 ：", Field(rs, "JUNBNO"));
  out += TokkiLine("車 種 型 式 ：", Field(rs, "SHAKATA"));
  out += TokkiLine("エンジン型式：", Field(rs, "ENGINE"));
  const std::string note = Field(rs, "TOKEXT");
  if (vb::Trim(note).empty()) {
    out += std::string("純正部番特記：") + kCrLf + kCrLf;
  } else {
    out += WrapTokkiText("純正部番特記：", kTokkiLabelWidth, kTokkiWrapWidth, note) + kCrLf;
  }
  out += TokkiNoteLine("BQ/V部番特記：", Field(rs, "BXMRTOKKI"));
  return out + TokkiBlockEnd();
}

}  // namespace

std::int16_t MakeShoTokki(Bxmr& b, std::int16_t flag, const std::string& parts_no,
                          const std::string& catalogue_no, const std::string& /*jun_bno*/,
                          bool* built) {
  auto& g = b.g;
  if (built != nullptr) *built = false;
  g.gstrCurPtsName.clear();
  auto& rec = g.gudtSyotb;
  std::int16_t status = common::OpenCatalog(b, g.gbytPosBlock, SyotbRecord::kFileName, rec.span());
  // A file that cannot be read, missing or damaged, builds nothing and is told by its name.
  if (status != 0) {
    common::ReportCatalogFault(b, SyotbRecord::kFileName, status);
    return 0;
  }
  const auto close = [&] { common::CloseCatalog(b, g.gbytPosBlock, rec.span()); };

  std::string key;
  if (flag != 0) {
    // The car name as the record's field holds it: 20 bytes, padded with blanks.
    key = text::FromSjis(text::FitSjis(vb::Left(g.gstrShaName, 20), 20)) + PartKey(parts_no);
    status = common::ReadCatalog(b, recmgr::kOpGetEqual, g.gbytPosBlock, rec.span(), key, 3);
  } else {
    key = vb::Left(g.gstrShakata + std::string(18, ' '), 18) + PartKey(parts_no);
    status =
        common::ReadCatalog(b, recmgr::kOpGetGreaterOrEqual, g.gbytPosBlock, rec.span(), key, 2);
  }
  if (status != 0) {
    close();
    common::ReportCatalogFault(b, SyotbRecord::kFileName, status);
    return 0;
  }
  const std::int16_t key_number = flag != 0 ? 3 : 2;

  g.gintSyotbCached = 0;
  // As the resolver walks: by type code while the vehicle has one, else by part code.
  const std::string prefix = vb::Trim(g.gstrShakata);
  bool trapped = false;
  auto rows = g.gdbWork.OpenRecordset("SHO_TBL", RecordsetType::kTable);
  Recordset* sho_tbl = rows.ok() ? rows.value().get() : nullptr;
  if (!rows.ok()) {
    ReportTrapped(b, SyotbRecord::kFileName, status, rows.status());
    trapped = true;
  }
  const auto fits = [&](std::int16_t mode, bool repeat_counts) {
    core::Result<std::int16_t> fit = CheckVehicleFit(b, rec, mode);
    if (!fit.ok()) {
      ReportTrapped(b, SyotbRecord::kFileName, status, fit.status());
      trapped = true;
      return false;
    }
    return fit.value() == 0 || (repeat_counts && fit.value() == 2);
  };

  // A record the work table refuses is told and ends the collection: notes without it would
  // read as whole.
  bool refused = false;
  const auto add = [&](std::int16_t rec_id) {
    core::Status added = AddOtherCandidate(b, sho_tbl, nullptr, g.gstrCurPtsName, rec_id);
    if (!added.ok()) {
      ReportTrapped(b, SyotbRecord::kFileName, status, added);
      refused = true;
    }
    return added.ok();
  };
  std::int16_t counter = 0;
  if (Belongs(b, parts_no, catalogue_no) && fits(0, false) && add(1)) counter = 1;
  ++counter;
  while (!refused) {
    status =
        common::ReadCatalog(b, recmgr::kOpGetNext, g.gbytPosBlock, rec.span(), key, key_number);
    if (status != 0) break;
    if (prefix.empty()) {
      if (!IsLineRecord(rec.Raw(SyotbRecord::kPARTSNO), parts_no)) break;
    } else if (vb::Left(vb::Trim(rec.Get(SyotbRecord::kSHAKATA)), vb::Len(prefix)) != prefix) {
      break;
    }
    if (!Belongs(b, parts_no, catalogue_no)) continue;
    if (!fits(1, true)) continue;
    std::vector<Value> values = {rec.Get(SyotbRecord::kPARTSNO),
                                 common::DisplayBxmrNo(rec.Get(SyotbRecord::kBXMRBNO)), From(b),
                                 To(b), rec.Get(SyotbRecord::kJUNBNO)};
    std::string sql =
        "SELECT RECID FROM SHO_TBL WHERE PARTSNO = ? AND BXMRBNO = ? AND SAIYOU = ? AND "
        "HAISHI = ? AND JUNBNO = ?";
    std::string code = rec.Get(SyotbRecord::kTOKEXT);
    // The candidate row carries a note text only when the note record was read (its code stands
    // in the buffer); without one its TOKEXT stays Null, and the kept-record test must say so.
    // A note file that cannot be read (told with its name) builds no notes.
    const std::int16_t note = common::GetTkext(b, code);
    if (note != 0) {
      refused = true;
      break;
    }
    if (!vb::Trim(g.gudtTkext.Get(recmgr::TkextRecord::kTOKEXT)).empty()) {
      sql += " AND TOKEXT = ?";
      values.emplace_back(
          common::AnsiLeft(g.gudtTkext.Get(recmgr::TkextRecord::kTEXT1), 80).value_or(""));
    } else {
      sql += " AND TOKEXT IS NULL";
    }
    sql += " AND ENGINE = ? AND HAIKIR = ?";
    values.emplace_back(rec.Get(SyotbRecord::kENGINE));
    values.emplace_back(rec.Get(SyotbRecord::kHAIKIR));
    auto same = g.gdbWork.OpenRecordset(sql, RecordsetType::kForwardOnly, values);
    if (!same.ok()) {
      ReportTrapped(b, SyotbRecord::kFileName, status, same.status());
      trapped = true;
      continue;
    }
    if (same.value()->Eof() && add(counter)) ++counter;
    same.value()->Close();
  }
  if (sho_tbl != nullptr) sho_tbl->Close();
  close();

  g.gstrTokkiText.clear();
  // A file that cannot be read after the first record: notes without the records after it would
  // read as whole.
  if (refused || common::ReportCatalogFault(b, SyotbRecord::kFileName, status)) return 0;
  auto table = g.gdbWork.OpenRecordset("SHO_TBL", RecordsetType::kTable);
  if (!table.ok()) {
    ReportTrapped(b, SyotbRecord::kFileName, status, table.status());
    return 0;
  }
  Recordset& rs = *table.value();
  while (!rs.Eof()) {
    g.gstrTokkiText += Block(b, rs);
    if (!rs.MoveNext().ok()) break;
  }
  rs.Close();
  if (built != nullptr) *built = !trapped;
  return 0;
}

}  // namespace goods
