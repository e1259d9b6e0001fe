/*
 * Reads and writes the estimate line and its notes rows in the work database, and builds the
 * column values that come from catalogue look-ups. WriteResolvedLine opens the transaction and
 * hands over to WriteInTransaction, which lets the caller's callbacks fill the line and each notes
 * row and ties them together with one number from NextTokkiId. The column helpers share the
 * caller's FieldWriter, so a failed look-up stops the later sets and comes back as the status of
 * the whole write. MarkNoGoods and MarkState change the line alone, with no notes number.
 */
#include "main/goods/resolve_common.h"

#include <algorithm>

#include "main/common/bas_common.h"
#include "main/common/message_table.h"

namespace goods {
namespace vb = text::vb;

core::Result<std::string> TextOf(const workdb::Recordset& rs, std::string_view name) {
  core::Result<workdb::Value> v = rs.Fields(name);
  if (!v.ok()) return v.status();
  if (v.value().IsNull()) return std::string();
  return v.value().AsText();
}

// Unlike TextOf, this drops a failed read: the caller gets 0 and cannot tell it from a stored 0 or
// a Null.
double NumberOf(const workdb::Recordset& rs, std::string_view name) {
  core::Result<workdb::Value> v = rs.Fields(name);
  if (!v.ok() || v.value().IsNull()) return 0;
  core::Result<std::string> t = v.value().AsText();
  return t.ok() ? vb::Val(t.value()) : 0;
}

// ShowFailure runs only when ReportFileFailureOnce does not take the failure as its own. The fixed
// -1 lets a caller return this call directly.
std::int16_t ReportLineFailure(common::Bxmr& b, const core::Status& failure) {
  if (!common::ReportFileFailureOnce(b, failure)) common::ShowFailure(b, failure);
  return -1;
}

core::Result<std::unique_ptr<workdb::Recordset>> OpenLine(common::Bxmr& b, std::int16_t cid) {
  // The CID bound, not formatted in: one statement serves every line.
  return b.g.gdbWork.OpenRecordset("SELECT * FROM WBXMR01  WHERE CID = ?;",
                                   workdb::RecordsetType::kDynaset, {cid});
}

core::Status AddRow(workdb::Recordset& rs,
                    const std::vector<std::pair<const char*, workdb::Value>>& columns) {
  CORE_RETURN_IF_ERROR(rs.AddNew());
  FieldWriter w(rs);
  for (const auto& [name, value] : columns) w.Set(name, value);
  // Update is reached only if every set succeeded. Otherwise the pending row is cancelled, and the
  // cancel's own result is ignored so that the caller sees the first failure.
  const core::Status stored = w.status().ok() ? rs.Update() : w.status();
  if (!stored.ok()) rs.CancelUpdate().IgnoreError();
  return stored;
}

core::Status MarkNoGoods(workdb::Recordset& line) {
  // Read before Edit, so a failed read leaves no edit open on the line. An empty or Null SHOCODE
  // gives "Ｐ".
  core::Result<std::string> shocode = TextOf(line, "SHOCODE");
  if (!shocode.ok()) return shocode.status();
  CORE_RETURN_IF_ERROR(line.Edit());
  FieldWriter w(line);
  w.Set("BXMRBNO", kNoGoods)
      .Set("HONFLG", "1")
      .Set("SHIKIBETU", vb::Left(shocode.value(), 1) == "V" ? "Ｖ" : "Ｐ");
  if (!w.status().ok()) {
    line.CancelUpdate().IgnoreError();
    return w.status();
  }
  return line.Update();
}

core::Status MarkState(workdb::Recordset& line, std::string_view honflg) {
  CORE_RETURN_IF_ERROR(line.Edit());
  core::Status s = line.SetField("HONFLG", honflg);
  if (!s.ok()) {
    line.CancelUpdate().IgnoreError();
    return s;
  }
  return line.Update();
}

core::Result<std::int16_t> NextTokkiId(common::Bxmr& b) {
  // MAX passes over Null all the same; the condition lets the engine take the greatest number
  // from the run's index of the numbered lines instead of walking every line.
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT MAX(TOKKIID) AS MAXID FROM WBXMR01 WHERE TOKKIID IS NOT NULL;",
      workdb::RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status();
  // Stands when no line is numbered yet, as MAX over no rows gives a single row holding Null.
  std::int64_t next = 1;
  if (!rs.value()->Eof()) {
    core::Result<workdb::Value> v = rs.value()->Fields("MAXID");
    if (!v.ok()) return v.status();
    if (!v.value().IsNull()) {
      core::Result<std::int64_t> max = v.value().AsInteger();
      if (!max.ok()) return max.status();
      next = max.value() + 1;
    }
  }
  rs.value()->Close();
  // Checked in 64 bits before the narrowing cast: a greatest number of 41 gives 42, while 32767
  // gives 32768 and fails instead of wrapping to a negative number.
  if (next > 32767 || next < -32768) return core::Status::InWords(6, "オーバーフローしました。");
  return static_cast<std::int16_t>(next);
}

namespace {

// Must run inside a transaction, as the line is stored before its notes rows. Early returns may
// leave the line's edit open; WriteResolvedLine cancels it.
core::Status WriteInTransaction(
    common::Bxmr& b, workdb::Recordset& line,
    const std::function<core::Status(workdb::Recordset&)>& fill, std::size_t rows,
    const std::function<core::Status(std::size_t, workdb::Recordset&)>& fill_row) {
  CORE_RETURN_IF_ERROR(line.Edit());
  CORE_RETURN_IF_ERROR(fill(line));
  core::Result<std::int16_t> id = NextTokkiId(b);
  if (!id.ok()) return id.status();
  CORE_RETURN_IF_ERROR(line.SetField("TOKKIID", id.value()));
  CORE_RETURN_IF_ERROR(line.Update());

  // The notes rows are numbered on from the count of those there; the set they are added
  // through selects none, so that opening it does not read every row's id.
  core::Result<std::unique_ptr<workdb::Recordset>> count = b.g.gdbWork.OpenRecordset(
      "SELECT COUNT(*) AS N FROM TOKKI_TBL;", workdb::RecordsetType::kForwardOnly);
  if (!count.ok()) return count.status();
  core::Result<std::int64_t> there = count.value()->Integer("N");
  if (!there.ok()) return there.status();
  count.value()->Close();
  core::Result<std::unique_ptr<workdb::Recordset>> notes =
      b.g.gdbWork.OpenRecordset("SELECT * FROM TOKKI_TBL WHERE 0;");
  if (!notes.ok()) return notes.status();
  workdb::Recordset& rs = *notes.value();
  // With 7 rows there and two to add, the new CIDs are 8 and 9. This relies on the existing rows
  // being numbered from 1 without gaps.
  std::int64_t row = there.value() + 1;
  for (std::size_t i = 0; i < rows; ++i, ++row) {
    CORE_RETURN_IF_ERROR(rs.AddNew());
    CORE_RETURN_IF_ERROR(rs.SetField("CID", row));
    CORE_RETURN_IF_ERROR(fill_row(i, rs));
    // Set after fill_row, so the line's number replaces any TOKKIID the callback wrote.
    CORE_RETURN_IF_ERROR(rs.SetField("TOKKIID", id.value()));
    CORE_RETURN_IF_ERROR(rs.Update());
  }
  rs.Close();
  return core::Status::Ok();
}

}  // namespace

core::Status WriteResolvedLine(
    common::Bxmr& b, workdb::Recordset& line,
    const std::function<core::Status(workdb::Recordset&)>& fill, std::size_t rows,
    const std::function<core::Status(std::size_t, workdb::Recordset&)>& fill_row) {
  return common::WriteInOneTransaction(b, [&]() -> core::Status {
    const core::Status s = WriteInTransaction(b, line, fill, rows, fill_row);
    // The line belongs to the caller and outlives this call, so an open edit must not stay on it.
    // The failure may also come after the line's Update, hence the ignored result.
    if (!s.ok()) line.CancelUpdate().IgnoreError();
    return s;
  });
}

std::string CommercialFlag(common::Bxmr& b, FieldWriter& w, const std::string& stored_number) {
  const std::int16_t found = common::FindInSihan(b, stored_number);
  if (common::IsLookUpFault(found)) {
    w.Fail(common::CatalogFault(b, recmgr::SihanRecord::kFileName, found));
  }
  // After a fault this blank is not stored, because the writer already holds the failure.
  return found == 0 ? "1" : " ";
}

void SetGoodsNumberColumns(common::Bxmr& b, FieldWriter& w, const std::string& stored_number) {
  w.Set("BXMRBNO", common::DisplayBxmrNo(stored_number));
  // CommercialFlag is evaluated before Set starts, so a fault it records in w already makes this
  // Set skip.
  w.Set("SHIFLG", CommercialFlag(b, w, stored_number));
  if (common::ClassifyBxmrNo(stored_number) != 2) w.Set("TOKKIFLG", "1");
}

void SetAltColumns(FieldWriter& w, const std::string& stored_alt) {
  const std::string alt = common::DisplayBxmrNo(stored_alt);
  w.Set("ALTBNO", alt);
  // A blank alternative still writes ALTBNO, with an empty flag.
  w.Set("ALTBNOFLG", vb::Trim(alt).empty() ? "" : "1");
}

std::string GenuineNumber(common::Bxmr& b, FieldWriter& w, const std::string& stored_number) {
  const std::int16_t found = common::FindJunBno(b, b.g.gstrMkrCode, stored_number);
  // The look-up's result is read from the shared gudtBlv02, so take it before another look-up can
  // refill that buffer.
  if (found == 0) return b.g.gudtBlv02.Get(recmgr::Blv02Record::kJUNBNO);
  if (common::IsLookUpFault(found)) {
    w.Fail(common::CatalogFault(b, recmgr::Blv02Record::kFileName, found));
  }
  return std::string(20, ' ');
}

}  // namespace goods
