#include "platform/workdb/row_source.h"

#include <cctype>

#include "platform/core/names.h"

namespace workdb {

TableRowSource::TableRowSource(Database db, std::string record_source)
    : db_(std::move(db)), record_source_(std::move(record_source)) {}

core::Status TableRowSource::Requery() {
  rs_.reset();
  columns_.clear();
  cells_.clear();
  row_ids_.clear();
  core::Status s = Read();
  if (!s.ok()) {
    // A failed Refresh shows nothing rather than half the rows.
    rs_.reset();
    columns_.clear();
    cells_.clear();
    row_ids_.clear();
  }
  return s;
}

core::Status TableRowSource::Read() {
  core::Result<std::unique_ptr<Recordset>> rs =
      db_.OpenRecordset(record_source_, RecordsetType::kDynaset);
  if (!rs.ok()) return rs.status();
  rs_ = std::move(rs).value();
  for (int i = 0; i < rs_->FieldCount(); ++i) columns_.push_back(rs_->FieldName(i));
  // The grid shows every row at once, so the values are read here; a keyed set's row ids are
  // the table's, a read-only query's rows are numbered.
  for (; !rs_->Eof(); rs_->MoveNext().IgnoreError()) {
    core::Result<std::vector<workdb::Value>> row = rs_->CurrentRow();
    if (!row.ok()) return row.status();
    row_ids_.push_back(rs_->Updatable() ? rs_->RowId() : static_cast<std::int64_t>(cells_.size()));
    cells_.push_back(std::move(row).value());
  }
  return core::Status::Ok();
}

int TableRowSource::RowCount() const { return static_cast<int>(cells_.size()); }
int TableRowSource::ColumnCount() const { return static_cast<int>(columns_.size()); }
std::string TableRowSource::ColumnName(int col) const { return columns_[col]; }

int TableRowSource::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (core::EqualsNoCase(columns_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

std::string TableRowSource::Value(int row, int col) const { return cells_[row][col].ToDisplay(); }
bool TableRowSource::IsNull(int row, int col) const { return cells_[row][col].IsNull(); }
std::int64_t TableRowSource::RowId(int row) const { return row_ids_[row]; }

core::Status TableRowSource::MoveTo(int row) {
  if (!rs_) return core::Status(kErrClosed, "Not queried");
  if (!rs_->Updatable()) {
    return core::Status(kErrReadOnly, "Cannot update. Database or object is read-only");
  }
  if (row < 0 || row >= RowCount()) return core::Status(kErrNoCurrentRecord, "No current record");
  core::Status s = rs_->MoveFirst();
  if (s.ok()) s = rs_->Move(row);
  return s;
}

core::Status TableRowSource::SetValue(int row, int col, std::string_view value) {
  core::Status s = MoveTo(row);
  if (s.ok()) s = rs_->Edit();
  if (s.ok()) s = rs_->SetField(columns_[col], workdb::Value(value));
  if (s.ok()) s = rs_->Update();
  if (!s.ok()) return s;
  // Read back what the column made of the text (a number column stores "3" as 3).
  core::Result<workdb::Value> stored = rs_->Fields(columns_[col]);
  cells_[row][col] = stored.ok() ? std::move(stored).value() : workdb::Value(value);
  return core::Status::Ok();
}

core::Status TableRowSource::DeleteRow(int row) {
  core::Status s = MoveTo(row);
  if (s.ok()) s = rs_->Delete();
  return s;
}

core::Result<std::unique_ptr<forms::RowSource>> DatabaseRowSourceProvider::Open(
    std::string_view database_name, std::string_view record_source) {
  core::Result<Database> db = Database::Open(std::string(database_name));
  if (!db.ok()) return db.status();
  auto source = std::make_unique<TableRowSource>(std::move(db).value(), std::string(record_source));
  core::Status s = source->Requery();
  if (!s.ok()) return s;
  return std::unique_ptr<forms::RowSource>(std::move(source));
}

}  // namespace workdb
