// The write-back of a chosen candidate into an estimate line, and the notes rows of the chosen
// goods.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "main/common/bas_common.h"
#include "main/goods/goods_records.h"
#include "main/goods/resolve_common.h"
#include "main/goods/resolvers.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/selection/bas_wbxmr03.h"
#include "platform/text/vb.h"

namespace selection {
namespace {

namespace vb = text::vb;
using common::Bxmr;
using workdb::Recordset;

// A column of a line or notes row and the candidate column it is copied from.
struct Copy {
  const char* to;
  const char* from;
};

// What a goods kind copies: its candidate table, the columns of the estimate line and the
// columns of the notes rows (the candidate tables name four columns differently).
struct KindColumns {
  const char* table;
  std::span<const Copy> line;
  std::span<const Copy> notes;
};

constexpr Copy kBulbColumns[] = {{"KYUNAME", "KYUNAME"},   {"YOUTO", "YOUTO"},
                                 {"BLTWAT", "BLTWAT"},     {"KUCGNAME", "KUCGNE"},
                                 {"CRYBALL", "CRYBALL"},   {"KOUSHOKU", "KOUSHOKU"},
                                 {"TOKKI", "BTOKKI"},      {"SUBBNO", "SUBBNO"}};
constexpr Copy kChemicalColumns[] = {{"MKRNAME", "MKRNAME"}, {"NISUGATA", "NISUGATA"},
                                     {"NAIYOU", "NAIYOU"},   {"KONTANI", "KONTANI"},
                                     {"TOKKI", "TOKKI"},     {"SUBBNO", "SUBBNO"}};
constexpr Copy kBatteryColumns[] = {
    {"JISKATA", "JISKATA"}, {"RLSEL", "RLSEL"}, {"TOKKI", "TOKKI"}, {"SUBBNO", "SUBBNO"}};
constexpr Copy kOtherLineColumns[] = {{"NENRYO", "NENRYO"}, {"HAIKIR", "HAIKIR"},
                                      {"SHAKATA", "SHAKATA"}, {"ENGINE", "ENGINE"},
                                      {"TOKKI", "TOKEXT"},    {"HANEXT", "HANEXT"},
                                      {"SAIYO", "SAIYOU"},    {"HAISHI", "HAISHI"}};
constexpr Copy kOtherNotesColumns[] = {{"NENRYO", "NENRYO"},       {"HAIKIR", "HAIKIR"},
                                       {"SHAKATA", "SHAKATA"},     {"ENGINE", "ENGINE"},
                                       {"TOKKI", "TOKEXT"},        {"BXMRTOKKI", "BXMRTOKKI"},
                                       {"SAIYO", "SAIYOU"},        {"HAISHI", "HAISHI"}};

// Every kind but other goods files its line's columns without SUBBNO as notes.
template <std::size_t N>
constexpr std::span<const Copy> WithoutSubbno(const Copy (&columns)[N]) {
  return std::span<const Copy>(columns, N - 1);
}

// The kind of a goods code's first two characters: "03" bulbs, "07" chemicals, "09"
// batteries, anything else other goods.
KindColumns ColumnsOf(const std::string& kind_code) {
  if (kind_code == "03") return {"BLV_TBLS", kBulbColumns, WithoutSubbno(kBulbColumns)};
  if (kind_code == "07") return {"CHM_TBL", kChemicalColumns, WithoutSubbno(kChemicalColumns)};
  if (kind_code == "09") return {"BAT_TBLS", kBatteryColumns, WithoutSubbno(kBatteryColumns)};
  return {"SHO_TBLS", kOtherLineColumns, kOtherNotesColumns};
}

// The copies of `columns` from the candidate row into the row being written.
void CopyColumns(goods::FieldWriter& w, const Recordset& candidate, std::span<const Copy> columns,
                 core::Status& read) {
  for (const Copy& c : columns) {
    core::Result<workdb::Value> v = candidate.Fields(c.from);
    if (!v.ok()) {
      if (read.ok()) read = v.status();
      continue;
    }
    w.Set(c.to, v.value());
  }
}

std::string Right(const std::string& text, std::size_t width) {
  return vb::Right(std::string(width, ' ') + text, width);
}

// The amount of a quantity and a price text, as the main window computes a line's amount.
double Amount(const std::string& quantity, const std::string& price) {
  std::string ignored;
  return static_cast<double>(mainscreen::LineAmount(quantity, price, ignored));
}

// The columns every kind writes (the candidate is the current row of `candidate`), then the
// columns of the kind and, for other goods, the replacement of a superseded number.
core::Status WriteColumns(Bxmr& b, Recordset& line, const Recordset& candidate,
                          const std::string& shocode, const std::string& quantity,
                          std::int16_t tokki_id) {
  const std::string kind_code = vb::Left(shocode, 2);
  auto text = [&](const char* column) { return goods::TextOf(candidate, column).value_or(""); };
  const std::string bxmrbno = text("BXMRBNO");
  const std::string altbno = text("ALTBNO");
  const std::string tekiyou = Right(text("TEKIYOU"), 10);
  goods::FieldWriter w(line);
  w.Set("BXMRBNO", bxmrbno);
  if (common::ClassifyBxmrNo(bxmrbno) != 2) w.Set("TOKKIFLG", "1");
  w.Set("JUNBNO", candidate.Fields("JUNBNO").value_or(workdb::Value()))
      .Set("SOUBETU", candidate.Fields("SOUBETU").value_or(workdb::Value()))
      .Set("JYOUKEN", candidate.Fields("JYOUKEN").value_or(workdb::Value()))
      .Set("TEKIYOU", tekiyou);
  if (!vb::Trim(quantity).empty()) w.Set("SUBCALC", Amount(quantity, tekiyou));
  w.Set("HONFLG", "1")
      .Set("SHIFLG", candidate.Fields("SHIFLG").value_or(workdb::Value()))
      .Set("SHIKIBETU", vb::Left(shocode, 1) == "V" ? "Ｖ" : "Ｐ")
      .Set("TOKKIID", tokki_id)
      .Set("ALTBNO", candidate.Fields("ALTBNO").value_or(workdb::Value()))
      .Set("ALTBNOFLG", vb::Trim(altbno).empty() ? "" : "1");
  core::Status read;
  CopyColumns(w, candidate, ColumnsOf(kind_code).line, read);
  if (IsOtherGoods(kind_code)) {
    const std::string hanext = text("HANEXT");
    w.Set("HANFLG", hanext != "000" && !hanext.empty() ? "1" : " ");
    w.Set("KAZU", candidate.Fields("USESRY").value_or(workdb::Value()));
    // A number that a condition says may be superseded: the current goods replace it.
    if (!vb::Trim(altbno).empty() && text("JYOUKEN") == "2") {
      bool failed = false;
      core::Result<std::optional<goods::CurrentGoods>> checked =
          goods::FindCurrentGoods(b, bxmrbno, failed);
      // A check that could not be made writes nothing: the commit is refused and told.
      if (!checked.ok()) return checked.status();
      const std::optional<goods::CurrentGoods>& current = checked.value();
      if (current) {
        const std::string price = goods::FormatPriceRight10(current->price);
        w.Set("ALTBNO", "(" + bxmrbno + ")")
            .Set("BXMRBNO", current->bxmrbno)
            .Set("SOUBETU", current->soubetu)
            .Set("SUBCALC", Amount(quantity, price))
            .Set("TEKIYOU", price);
      }
    }
  }
  if (!read.ok()) return read;
  return w.status();
}

}  // namespace

core::Status WriteSelectedGoods(Bxmr& b, CommitSets& sets, std::int16_t write_mode,
                                std::int16_t new_cid) {
  core::Result<std::int16_t> tokki_id = goods::NextTokkiId(b);
  if (!tokki_id.ok()) return tokki_id.status();
  Recordset& line = *sets.grsSelLine;
  Recordset& candidate = *sets.grsSelCandidates;
  const std::string goods_no = goods::TextOf(candidate, "BXMRBNO").value_or("");
  core::Result<std::string> shocode = goods::TextOf(line, "SHOCODE");
  if (!shocode.ok()) return shocode.status();
  if (write_mode == 0) {
    sets.partsno = goods::TextOf(line, "PARTSNO").value_or("");
    sets.ptsname = goods::TextOf(line, "PTSNAME").value_or("");
    sets.suryo = goods::TextOf(line, "SURYO").value_or("");
    sets.shocode = shocode.value();
    CORE_RETURN_IF_ERROR(line.Edit());
    CORE_RETURN_IF_ERROR(
        WriteColumns(b, line, candidate, sets.shocode, sets.suryo, tokki_id.value()));
    CORE_RETURN_IF_ERROR(line.Update());
    candidate.MoveNext().IgnoreError();
  } else if (write_mode == 1) {
    // The display number follows the line before the new one (the pending line, or the line
    // added just before this one).
    std::int64_t display = 0;
    auto before = b.g.gdbWork.OpenRecordset(
        "SELECT DSPCID FROM WBXMR01 WHERE CID = " + std::to_string(new_cid - 1) +
            " AND  DSPCID IS NOT NULL",
        workdb::RecordsetType::kForwardOnly);
    if (!before.ok()) return before.status();
    if (!before.value()->Eof()) display = before.value()->Integer("DSPCID").value_or(0) + 1;
    const std::string quantity = vb::Right("    " + sets.suryo, 4);
    CORE_RETURN_IF_ERROR(line.AddNew());
    goods::FieldWriter w(line);
    w.Set("CID", new_cid)
        .Set("DSPCID", display)
        .Set("PARTSNO", sets.partsno)
        .Set("PTSNAME", sets.ptsname)
        .Set("SHOCODE", sets.shocode)
        .Set("SURYO", quantity);
    CORE_RETURN_IF_ERROR(w.status());
    CORE_RETURN_IF_ERROR(
        WriteColumns(b, line, candidate, sets.shocode, quantity, tokki_id.value()));
    CORE_RETURN_IF_ERROR(line.Update());
    candidate.MoveNext().IgnoreError();
  }
  return AddTokkiRows(b, tokki_id.value(), goods_no, vb::Left(sets.shocode, 2));
}

core::Status AddTokkiRows(Bxmr& b, std::int16_t tokki_id, const std::string& goods_no,
                          const std::string& kind_code) {
  const KindColumns kind = ColumnsOf(kind_code);
  auto notes = b.g.gdbWork.OpenRecordset("TOKKI_TBL", workdb::RecordsetType::kTable);
  if (!notes.ok()) return notes.status();
  auto rows = b.g.gdbWork.OpenRecordset(std::string("SELECT * FROM ") + kind.table +
                                            " WHERE BXMRBNO = ?",
                                        workdb::RecordsetType::kForwardOnly, {goods_no});
  if (!rows.ok()) return rows.status();
  Recordset& tokki = *notes.value();
  std::int64_t next = tokki.RecordCount() + 1;
  for (Recordset& candidate = *rows.value(); !candidate.Eof(); candidate.MoveNext().IgnoreError()) {
    CORE_RETURN_IF_ERROR(tokki.AddNew());
    goods::FieldWriter w(tokki);
    w.Set("CID", next++)
        .Set("BXMRBNO", candidate.Fields("BXMRBNO").value_or(workdb::Value()))
        .Set("JUNBNO", candidate.Fields("JUNBNO").value_or(workdb::Value()))
        .Set("TOKKIID", tokki_id);
    core::Status read;
    CopyColumns(w, candidate, kind.notes, read);
    CORE_RETURN_IF_ERROR(read);
    CORE_RETURN_IF_ERROR(w.status());
    CORE_RETURN_IF_ERROR(tokki.Update());
  }
  return core::Status::Ok();
}

}  // namespace selection
