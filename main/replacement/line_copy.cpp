#include "main/replacement/line_copy.h"

#include <memory>
#include <utility>

#include "platform/core/names.h"
#include "platform/text/vb.h"

namespace replacement {
namespace {

using workdb::RecordsetType;
using workdb::Value;

// A whole number read by `sql` from the column N of its one row; `empty` when that is Null.
core::Result<int> Number(common::Bxmr& b, const std::string& sql, const std::vector<Value>& params,
                         int empty) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs =
      b.g.gdbWork.OpenRecordset(sql, RecordsetType::kForwardOnly, params);
  if (!rs.ok()) return rs.status();
  if (rs.value()->Eof()) return empty;
  core::Result<Value> v = rs.value()->Fields("N");
  if (!v.ok()) return v.status();
  if (v.value().IsNull()) return empty;
  core::Result<std::int64_t> n = v.value().AsInteger();
  if (!n.ok()) return n.status();
  return static_cast<int>(n.value());
}

// A display number of a stored DSPCID: its whole number, 0 for Null, a blank text or a text that
// is no number.
std::int64_t DisplayNumberOf(const Value& dspcid) {
  if (dspcid.IsNull()) return 0;
  const std::string text = text::vb::Trim(dspcid.ToDisplay());
  if (text.empty() || !text::vb::IsNumeric(text)) return 0;
  return dspcid.AsInteger().value_or(0);
}

// `first` followed by `columns`, each column once with the last value given for it.
std::vector<ColumnValue> LastValues(std::vector<ColumnValue> first,
                                    const std::vector<ColumnValue>& columns) {
  for (const ColumnValue& c : columns) {
    bool replaced = false;
    for (ColumnValue& u : first) {
      if (core::EqualsNoCase(u.column, c.column)) {
        u.value = c.value;
        replaced = true;
      }
    }
    if (!replaced) first.push_back(c);
  }
  return first;
}

}  // namespace

core::Result<LineSnapshot> LineSnapshot::Of(const workdb::Recordset& line) {
  core::Result<std::vector<Value>> row = line.CurrentRow();
  if (!row.ok()) return row.status();
  LineSnapshot snapshot;
  for (int i = 0; i < line.FieldCount(); ++i) {
    snapshot.columns_.push_back({line.FieldName(i), row.value()[static_cast<std::size_t>(i)]});
  }
  return snapshot;
}

LineSnapshot LineSnapshot::FromColumns(std::vector<ColumnValue> columns) {
  LineSnapshot snapshot;
  snapshot.columns_ = std::move(columns);
  return snapshot;
}

Value LineSnapshot::Get(std::string_view column) const {
  for (const ColumnValue& c : columns_) {
    if (core::EqualsNoCase(c.column, column)) return c.value;
  }
  return Value();
}

std::string LineSnapshot::Text(std::string_view column) const { return Get(column).ToDisplay(); }

bool LineSnapshot::HasDisplayNumber() const { return DisplayNumber() != 0; }

std::int64_t LineSnapshot::DisplayNumber() const { return DisplayNumberOf(Get("DSPCID")); }

std::vector<ColumnValue> LineSnapshot::Columns(
    std::initializer_list<std::string_view> names) const {
  std::vector<ColumnValue> out;
  for (std::string_view name : names) out.push_back({std::string(name), Get(name)});
  return out;
}

core::Result<std::optional<LineSnapshot>> ReadLine(common::Bxmr& b, int cid) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT * FROM WBXMR01 WHERE CID = ?;", RecordsetType::kForwardOnly, {cid});
  if (!rs.ok()) return rs.status();
  if (rs.value()->Eof()) return std::optional<LineSnapshot>();
  core::Result<LineSnapshot> snapshot = LineSnapshot::Of(*rs.value());
  if (!snapshot.ok()) return snapshot.status();
  return std::optional<LineSnapshot>(std::move(snapshot).value());
}

core::Result<int> CountLines(common::Bxmr& b) {
  return Number(b, "SELECT COUNT(*) AS N FROM WBXMR01;", {}, 0);
}

core::Result<int> HighestCid(common::Bxmr& b) {
  return Number(b, "SELECT MAX(CID) AS N FROM WBXMR01;", {}, 0);
}

core::Result<int> LastLineOfGroup(common::Bxmr& b, int cid) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs =
      b.g.gdbWork.OpenRecordset("SELECT CID, DSPCID FROM WBXMR01 WHERE CID > ? ORDER BY CID;",
                                RecordsetType::kForwardOnly, {cid});
  if (!rs.ok()) return rs.status();
  int last = cid;
  for (workdb::Recordset& line = *rs.value(); !line.Eof();) {
    core::Result<Value> dspcid = line.Fields("DSPCID");
    if (!dspcid.ok()) return dspcid.status();
    if (DisplayNumberOf(dspcid.value()) != 0) break;
    core::Result<std::int64_t> id = line.Integer("CID");
    if (!id.ok()) return id.status();
    last = static_cast<int>(id.value());
    CORE_RETURN_IF_ERROR(line.MoveNext());
  }
  return last;
}

core::Status ShiftLinesBehind(common::Bxmr& b, int cid, int k, bool move_display_numbers) {
  // One statement moves every line behind the source, the highest id included, so the count of
  // lines never comes from anywhere but the table.
  if (!move_display_numbers) {
    return b.g.gdbWork.Execute("UPDATE WBXMR01 SET CID = CID + ? WHERE CID > ?;", {k, cid});
  }
  return b.g.gdbWork.Execute(
      "UPDATE WBXMR01 SET CID = CID + ?, DSPCID = CASE WHEN typeof(DSPCID) = 'integer' AND "
      "DSPCID <> 0 THEN DSPCID + 1 ELSE DSPCID END WHERE CID > ?;",
      {k, cid});
}

core::Status RewriteLine(common::Bxmr& b, int cid, const std::vector<ColumnValue>& columns) {
  const std::vector<ColumnValue> unique = LastValues({}, columns);
  if (unique.empty()) return core::Status::Ok();
  // The column names are the program's own; only the values come from the data.
  std::string assignments;
  std::vector<Value> values;
  for (const ColumnValue& c : unique) {
    assignments += (assignments.empty() ? "" : ", ") + c.column + " = ?";
    values.push_back(c.value);
  }
  values.emplace_back(cid);
  return b.g.gdbWork.Execute("UPDATE WBXMR01 SET " + assignments + " WHERE CID = ?;", values);
}

core::Result<std::int64_t> NextDisplayNumber(common::Bxmr& b) {
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT DSPCID FROM WBXMR01 ORDER BY CID DESC;", RecordsetType::kForwardOnly);
  if (!rs.ok()) return rs.status();
  for (workdb::Recordset& line = *rs.value(); !line.Eof();) {
    core::Result<Value> dspcid = line.Fields("DSPCID");
    if (!dspcid.ok()) return dspcid.status();
    if (const std::int64_t d = DisplayNumberOf(dspcid.value()); d != 0) return d + 1;
    CORE_RETURN_IF_ERROR(line.MoveNext());
  }
  return std::int64_t{1};
}

core::Status AddLineCopy(common::Bxmr& b, int new_cid, const std::vector<ColumnValue>& columns) {
  const std::vector<ColumnValue> unique = LastValues({{"CID", new_cid}}, columns);
  // The column names are the program's own; only the values come from the data.
  std::string names;
  std::string marks;
  std::vector<Value> values;
  for (const ColumnValue& c : unique) {
    names += (names.empty() ? "" : ", ") + c.column;
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(c.value);
  }
  return b.g.gdbWork.Execute("INSERT INTO WBXMR01 (" + names + ") VALUES (" + marks + ");", values);
}

core::Status RenumberCidFrom(common::Bxmr& b, int start_cid) {
  // Every line is numbered, not only those from the start: a gap or a doubled id anywhere is
  // closed up. The start line only tells where the caller changed the estimate.
  (void)start_cid;
  core::Result<std::unique_ptr<workdb::Recordset>> rs = b.g.gdbWork.OpenRecordset(
      "SELECT CID FROM WBXMR01 ORDER BY CID, rowid;", RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  int next = 1;
  for (workdb::Recordset& line = *rs.value(); !line.Eof(); ++next) {
    core::Result<std::int64_t> cid = line.Integer("CID");
    if (!cid.ok()) return cid.status();
    if (cid.value() != next) {
      CORE_RETURN_IF_ERROR(line.Edit());
      CORE_RETURN_IF_ERROR(line.SetField("CID", next));
      CORE_RETURN_IF_ERROR(line.Update());
    }
    CORE_RETURN_IF_ERROR(line.MoveNext());
  }
  return core::Status::Ok();
}

}  // namespace replacement
